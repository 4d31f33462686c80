# Sourced by the scripts: keeps a long step from going quiet. `watch_log LOG LABEL` starts a
# watcher that prints "LABEL: still running (N s)" whenever LOG has not grown for 18 s (for a
# step whose output is shown as it is logged); `watch_log LOG LABEL hidden` prints it every
# 18 s whatever the log does, with the log's last line, for a step whose output goes to the
# log alone. It looks every 2 s, so no line comes more than 20 s after the one before.
# `unwatch_log` stops it. `quietly LOG LABEL COMMAND...` runs COMMAND with its output in LOG
# alone, watched so, and shows the log's end if it fails.
progress_watcher=
# How long a step may stay quiet; a test of the watcher itself shortens it.
progress_quiet_seconds=${QUORVANTELLISADE_QUIET_SECONDS:-18}
watch_log() {  # log label [hidden]
  local log=$1 label=$2 hidden=${3:-}
  unwatch_log
  (
    start=$SECONDS last_size=-1 quiet_since=$SECONDS
    while sleep 2; do
      size=$(stat -c %s "$log" 2>/dev/null || echo 0)
      if [ "$size" != "$last_size" ] && [ -z "$hidden" ]; then last_size=$size quiet_since=$SECONDS
      elif [ $((SECONDS - quiet_since)) -ge "$progress_quiet_seconds" ]; then
        last_line=
        [ -z "$hidden" ] || last_line=$(tail -n 1 "$log" 2>/dev/null | tr -d '\r' | cut -c 1-60)
        echo "$label: still running ($((SECONDS - start)) s)${last_line:+: $last_line}"
        quiet_since=$SECONDS
      fi
    done
  ) &
  progress_watcher=$!
}
unwatch_log() {
  [ -z "$progress_watcher" ] && return 0
  kill "$progress_watcher" 2>/dev/null || true
  wait "$progress_watcher" 2>/dev/null || true
  progress_watcher=
}
quietly() {  # log label command...
  local log=$1 label=$2 status=0
  shift 2
  mkdir -p "$(dirname "$log")"
  : > "$log"
  watch_log "$log" "$label" hidden
  "$@" >> "$log" 2>&1 || status=$?
  unwatch_log
  [ "$status" -eq 0 ] || { tail -30 "$log" >&2; echo "$label failed (the whole output: $log)" >&2; }
  return "$status"
}

# Sourced by the scripts: keeps a long step from going quiet. `watch_log LOG LABEL` starts a
# watcher that prints "LABEL: still running (N s)" whenever LOG has not grown for 20 s;
# `unwatch_log` stops it. `quietly LOG LABEL COMMAND...` runs COMMAND with its output in LOG,
# watched, and shows the log's end if it fails.
progress_watcher=
watch_log() {  # log label
  local log=$1 label=$2
  unwatch_log
  (
    start=$SECONDS last_size=-1 quiet_since=$SECONDS
    while sleep 5; do
      size=$(stat -c %s "$log" 2>/dev/null || echo 0)
      if [ "$size" != "$last_size" ]; then last_size=$size quiet_since=$SECONDS
      elif [ $((SECONDS - quiet_since)) -ge 20 ]; then
        echo "$label: still running ($((SECONDS - start)) s)"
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
  watch_log "$log" "$label"
  "$@" >> "$log" 2>&1 || status=$?
  unwatch_log
  [ "$status" -eq 0 ] || { tail -30 "$log" >&2; echo "$label failed (the whole output: $log)" >&2; }
  return "$status"
}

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
# The watcher's clock: the shell's seconds, a look every 2 s. A test of the watcher moves a
# clock of its own instead, the seconds written in the file QUORVANTELLISADE_PROGRESS_CLOCK:
# the watcher looks once each time that number changes, and writes the time it looked at into
# the file's .seen beside it, so that the test knows the look is done.
progress_clock=${QUORVANTELLISADE_PROGRESS_CLOCK:-}
progress_now() { if [ -n "$progress_clock" ]; then cat "$progress_clock"; else echo "$SECONDS"; fi; }
progress_tick() {  # the time of the last look
  if [ -z "$progress_clock" ]; then sleep 2; return; fi
  while [ "$(cat "$progress_clock")" = "$1" ]; do sleep 0.02; done
}
watch_log() {  # log label [hidden]
  local log=$1 label=$2 hidden=${3:-} start
  unwatch_log
  # The start is read before the watcher runs: a clock moved meanwhile is then a look's due.
  start=$(progress_now)
  (
    last_size=-1 quiet_since=$start looked=$start
    while progress_tick "$looked"; do
      looked=$(progress_now)
      size=$(stat -c %s "$log" 2>/dev/null || echo 0)
      if [ "$size" != "$last_size" ] && [ -z "$hidden" ]; then last_size=$size quiet_since=$looked
      elif [ $((looked - quiet_since)) -ge "$progress_quiet_seconds" ]; then
        last_line=
        [ -z "$hidden" ] || last_line=$(tail -n 1 "$log" 2>/dev/null | tr -d '\r' | cut -c 1-60)
        echo "$label: still running ($((looked - start)) s)${last_line:+: $last_line}"
        quiet_since=$looked
      fi
      [ -z "$progress_clock" ] || echo "$looked" > "$progress_clock.seen"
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

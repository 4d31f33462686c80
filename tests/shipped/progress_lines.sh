#!/usr/bin/env bash
# The scripts' progress watcher (scripts/progress.sh), with its quiet time cut to 4 s and its
# clock the test's: a step whose output goes to its log alone (as the package install's does)
# gets a line every 4 s however fast its log grows; a step whose output is shown as it is
# logged gets none while it keeps writing, and one once it has been quiet that long.
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0   check the progress watcher's lines, on a clock of the test's own" 0 0 "" "$@"
export QUORVANTELLISADE_QUIET_SECONDS=4
work=$(mktemp -d "${TMPDIR:-/tmp}"/quorvantellisade-progress-XXXXXX)
# The watcher's clock is the test's: it moves 2 s at a time, each move waiting for the
# watcher's look at it, so the run takes no real time and every line comes when it must.
export QUORVANTELLISADE_PROGRESS_CLOCK=$work/clock
echo 0 > "$work/clock"
source "$(dirname "$0")/../../scripts/progress.sh"
trap 'unwatch_log; rm -rf "$work"' EXIT
status=0
# `advance`: the clock to the next look, 2 s on, once the watcher has looked at it; a file of
# its own, so that the hidden step's command can move the clock too. It waits up to a minute for
# the look, so that a busy machine only slows it.
cat > "$work/advance.sh" <<ADVANCE
advance() {
  local to=\$((\$(cat "$work/clock") + 2))
  echo "\$to" > "$work/clock"
  for _ in \$(seq 6000); do [ "\$(cat "$work/clock.seen" 2>/dev/null)" = "\$to" ] && return; sleep 0.01; done
  echo "the watcher never looked at \$to s" >&2; return 1
}
ADVANCE
source "$work/advance.sh"

# A step whose output goes to its log alone: a line every 4 s, with the log's last line,
# however fast the log grows: 12 s of a line a look.
quietly "$work/hidden.log" "hidden step" bash -c '
  source "$0"
  for i in $(seq 6); do echo "line $i"; advance; done' "$work/advance.sh" > "$work/hidden.out"
expected='hidden step: still running (4 s): line 2
hidden step: still running (8 s): line 4
hidden step: still running (12 s): line 6'
if [ "$(cat "$work/hidden.out")" != "$expected" ]; then
  echo "hidden output: not a line every 4 s with the log's last line:"; cat "$work/hidden.out"; status=1
fi

# A step whose output is shown as it is logged: none while it writes (6 s), one once it has
# been quiet 4 s, and no second within the next 2.
echo 0 > "$work/clock"
: > "$work/shown.log"
{
  watch_log "$work/shown.log" "shown step"
  for i in 1 2 3; do echo "line $i" >> "$work/shown.log"; advance; done
  for i in 1 2 3; do advance; done
  unwatch_log
} > "$work/shown.out"
if [ "$(cat "$work/shown.out")" != "shown step: still running (10 s)" ]; then
  echo "shown output: one line 4 s after it went quiet, none while it wrote; got:"; cat "$work/shown.out"; status=1
fi
[ "$status" -eq 0 ] && echo "progress lines: 2 passed, 0 failed" || echo "progress lines: 0 passed, 2 failed"
exit "$status"

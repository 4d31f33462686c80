#!/usr/bin/env bash
# The scripts' progress watcher (scripts/progress.sh), with its quiet time cut to 4 s: a step
# whose output goes to its log alone (as the package install's does) gets a line every 4 s
# however fast its log grows, never more than 8 s apart (the 4, the 2 s it looks, and slack);
# a step whose output is shown as it is logged gets none while it keeps writing, and one
# once it has been quiet that long.
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0   check the progress watcher's lines (about 20 s)" 0 0 "" "$@"
export QUORVANTELLISADE_QUIET_SECONDS=4
source "$(dirname "$0")/../../scripts/progress.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}"/quorvantellisade-progress-XXXXXX)
trap 'unwatch_log; rm -rf "$work"' EXIT
status=0

# Lines with their second, the longest gap between two (from the start), and their count.
timed() { while IFS= read -r line; do echo "$SECONDS $line"; done; }
gaps() { awk -v start="$1" '{ if ($1 - last > most) most = $1 - last; last = $1; n++ } BEGIN { last = start }
  END { printf "%d %d\n", most, n }'; }

start=$SECONDS
quietly "$work/hidden.log" "hidden step" bash -c 'for i in $(seq 40); do echo "line $i"; sleep 0.25; done' | timed > "$work/hidden.out"
read -r most lines < <(gaps "$start" < "$work/hidden.out")
if [ "$lines" -lt 2 ] || [ "$most" -gt 8 ] || ! grep -q 'hidden step: still running ([0-9]* s): line ' "$work/hidden.out"; then
  echo "hidden output: $lines lines, the longest gap $most s:"; cat "$work/hidden.out"; status=1
fi

: > "$work/shown.log"
{
  watch_log "$work/shown.log" "shown step"
  for i in $(seq 24); do echo "line $i" >> "$work/shown.log"; sleep 0.25; done  # 6 s of writing
  sleep 7                                                                        # then quiet
  unwatch_log
} > "$work/shown.out"
if [ "$(grep -c 'shown step: still running' "$work/shown.out")" -ne 1 ]; then
  echo "shown output: one line after it went quiet, none while it wrote; got:"; cat "$work/shown.out"; status=1
fi
[ "$status" -eq 0 ] && echo "progress lines: 2 passed, 0 failed" || echo "progress lines: failed"
exit "$status"

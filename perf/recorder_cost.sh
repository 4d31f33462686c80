#!/usr/bin/env bash
# The recorder's instructions on the game's thread per forwarded host function call, under
# callgrind, against its ceiling in perf/instruction_ceilings.tsv (recorder_per_host_call):
# game calls of three arguments, five host function calls each, through its core to a real hook
# that does nothing (perf/recorder_cost.cpp).
#   perf/recorder_cost.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/../scripts/usage.sh"
check_usage "usage: $0 PROGRAM   the recorder's instructions per forwarded host function call" 1 1 "" "$@"
program=$(realpath "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}"/quorvantellisade-recorder-cost-XXXXXX)
trap 'rm -rf "$work"' EXIT
calls=20000
status=0
valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*forwardedCalls*' \
  --callgrind-out-file="$work/cg.out" "$program" "$calls" > "$work/log" 2>&1 || status=$?
if [ "$status" -ne 0 ] || ! grep -q '^summary:' "$work/cg.out" 2>/dev/null; then
  echo "recorder cost: the count failed (status $status):"; tail -5 "$work/log"; exit 1
fi
per_call=$(awk -v n="$((calls * 5))" '/^summary:/ {printf "%.1f", $2 / n}' "$work/cg.out")
ceiling=$(awk '$1 == "recorder_per_host_call" {print $2}' "$root/perf/instruction_ceilings.tsv")
[ -n "$ceiling" ] || { echo "recorder cost: no recorder_per_host_call ceiling in perf/instruction_ceilings.tsv"; exit 1; }
echo "the recorder on the game's thread: $per_call instructions per forwarded host function call (ceiling $ceiling), $calls game calls of three arguments"
awk -v a="$per_call" -v c="$ceiling" 'BEGIN { exit !(a <= c) }' || { echo "recorder cost: over its ceiling"; exit 1; }

#!/usr/bin/env bash
# Each error line reaches the error stream in one write(2) of the whole line, newline
# included, so another writer's bytes can come before or after it but never inside. Plays
# scenarios that print every kind of error line under strace and checks every write to
# descriptor 2.
#   tests/shipped/error_writes.sh RUNNER SCENARIO...
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0 RUNNER [--plugin PATH] SCENARIO..." 2 99 "--plugin" "$@"
[ $# -ge 2 ] || { echo "usage: $0 RUNNER SCENARIO..." >&2; exit 2; }
runner=$1
shift
# LeakSanitizer cannot run under ptrace; the other sanitizers can.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
log=$(mktemp "${TMPDIR:-/tmp}"/quorvantellisade-strace-XXXXXX)
trap 'rm -f "$log"' EXIT
strace -f -qq -s 512 -e trace=write -e signal=none -o "$log" "$runner" "$@" >/dev/null
lines=$(grep -c 'write(2, "Error: ' "$log" || true)
# A whole line: the string ends in \n and holds no other \n.
broken=$(grep 'write(2, ' "$log" | grep -v -E 'write\(2, "Error: [^"\\]*(\\[^n][^"\\]*)*\\n", [0-9]+\) = [0-9]+$' || true)
echo "error lines: $lines writes to descriptor 2, each one whole line"
if [ "$lines" -eq 0 ] || [ -n "$broken" ]; then
  echo "writes that are not one whole error line:"
  printf '%s\n' "$broken" | head -10
  exit 1
fi

#!/usr/bin/env bash
# A game that reloads its scripts loads and unloads the plug-in again and again in one process:
# each unload must give back what the load took. The real .asi under Wine and the native
# plug-in are each loaded and unloaded 50 times after 5 to settle, and the private memory the
# process has committed, touched or not, may grow by less than 8 KiB a cycle (two pages). The
# .asi's linked-in C++ runtime allocates a 73 KiB pool at every load, which only the plug-in's
# unload frees.
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0   load and unload the plug-in 50 times, natively and the real .asi under Wine, and check that no memory stays behind" 0 0 "" "$@"
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/wine_env.sh"
limit_kib=8
passed=0 failed=0
check() {  # what, then the runner's output line
  local growth
  growth=$(printf '%s\n' "$2" | sed -n 's/.*memory grew by \([0-9.]*\) KiB per cycle.*/\1/p')
  if [ -n "$growth" ] && awk -v g="$growth" -v l="$limit_kib" 'BEGIN { exit !(g < l) }'; then
    echo "reload memory: $1: $growth KiB per cycle"
    passed=$((passed + 1))
  else
    echo "reload memory: $1 keeps memory across reloads (limit $limit_kib KiB per cycle): ${2:-no output}"
    failed=$((failed + 1))
  fi
}
check "the native plug-in" "$("$root/build/native/quorvantellisade-sim" --plugin "$root/build/native/Quorvantellisade.so" --load-cycles 50 2>&1 || true)"
check "the real .asi under Wine" "$(run_under_wine "$root/build/windows/quorvantellisade-sim.exe" \
  --plugin "$(winepath_of "$root/build/windows/Quorvantellisade.asi")" --load-cycles 50 || true)"
echo "reload memory: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# A plug-in's crash is named by the runner where it happened: in its script (a bad write, and
# a stack it used up), in its keyboard handler, in its DllMain; each run ends with the crash's
# line, "# FAILED", status 139 (SIGSEGV), and nothing left in its temporary folder.
#   tests/shipped/crash_reports.sh RUNNER
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0 RUNNER   check the runner's report of a plug-in's crash at each place it can happen" 1 1 "" "$@"
runner=$1
plugin=$(dirname "$runner")/Crash.so
work=$(mktemp -d "${TMPDIR:-/tmp}"/quorvantellisade-crashes-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0 cases=0
while IFS='|' read -r name environment steps said; do
  [ -n "$name" ] || continue
  cases=$((cases + 1))
  printf '%b\n' "$steps" > "$work/$name.scn"
  mkdir -p "$work/tmp-$name"
  status=0
  env $environment TMPDIR="$work/tmp-$name" "$runner" --plugin "$plugin" "$work/$name.scn" > "$work/$name.out" 2>/dev/null || status=$?
  last=$(tail -n 2 "$work/$name.out")
  left=$(ls -A "$work/tmp-$name")
  if [ "$status" -ne 139 ] || [[ $last != *"host: crash: an access violation (SIGSEGV)"*"$said"*"# FAILED" ]] || [ -n "$left" ]; then
    echo "$name: status $status, left behind: ${left:-nothing}, the trace ends: $last"; failures=$((failures + 1))
  fi
done <<'CASES'
script|QUORVANTELLISADE_NONE=1|load\nframes 1\nrelease 116\nframes 2|in frame 2, at the script of Crash.so, the last game call MISC::GET_GAME_TIMER
stack|QUORVANTELLISADE_NONE=1|load\nframes 1\nrelease 118\nframes 2|in frame 2, at the script of Crash.so, the last game call MISC::GET_GAME_TIMER
handler|QUORVANTELLISADE_NONE=1|load\nframes 1\nrelease 117\nframes 1|in frame 1, in the keyboard handler of Crash.so, the last game call MISC::GET_GAME_TIMER
dllmain|QUORVANTELLISADE_CRASH_IN_DLLMAIN=1|load\nframes 1|in frame 0, in a plug-in's DllMain, the last game call none
CASES
echo "crash reports: $((cases - failures)) passed, $failures failed"
[ "$cases" -gt 0 ] && [ "$failures" -eq 0 ]

#!/usr/bin/env bash
# Plays one scenario with the native runner and compares its trace with the golden one;
# prints a unified diff when they differ. CTest runs it once per scenario.
#   tests/shipped/check_scenario.sh RUNNER SCENARIO GOLDEN
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0 RUNNER SCENARIO GOLDEN" 3 3 "" "$@"
[ $# -eq 3 ] || { echo "usage: $0 RUNNER SCENARIO GOLDEN" >&2; exit 2; }
trace=$(mktemp /tmp/quorvantellisade-trace-XXXXXX)
trap 'rm -f "$trace"' EXIT
status=0
"$1" "$2" > "$trace" || status=$?
if ! diff -u --label "golden $(basename "$3")" --label "played $(basename "$2")" "$3" "$trace"; then
  echo "the trace differs from its golden file; if the change is intended: tests/shipped/scenario_suite.sh --update"
  exit 1
fi
exit "$status"

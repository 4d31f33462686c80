#!/usr/bin/env bash
# Plays one scenario with the native runner and compares its trace with the golden one;
# prints a unified diff when they differ. CTest runs it once per scenario. Any further
# arguments go to the runner (--plugin PATH, the plug-in to play; --world NAME).
#   tests/shipped/check_scenario.sh RUNNER SCENARIO GOLDEN [RUNNER-OPTION...]
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0 RUNNER SCENARIO GOLDEN [RUNNER-OPTION...]" 3 9 "--plugin --natives --wait-budget-ms --call-budget --world --strict-answers" "$@"
trace=$(mktemp "${TMPDIR:-/tmp}"/quorvantellisade-trace-XXXXXX)
trap 'rm -f "$trace"' EXIT
status=0
"$1" "${@:4}" "$2" > "$trace" || status=$?
if ! diff -u --label "golden $(basename "$3")" --label "played $(basename "$2")" "$3" "$trace"; then
  echo "the trace differs from its golden file; if the change is intended: tests/shipped/scenario_suite.sh --update"
  exit 1
fi
exit "$status"

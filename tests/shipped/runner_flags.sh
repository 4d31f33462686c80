#!/usr/bin/env bash
# The runner's --slots and --host flags show what the plug-in handed the host: a character
# handle of -1 in its slot as 00000000FFFFFFFF, the start-up wait of 1000 ms, the entry's
# registrations; without the flags the trace has none of it.
#   tests/shipped/runner_flags.sh RUNNER SCENARIO_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0 RUNNER SCENARIO_DIR" 2 2 "" "$@"
[ $# -eq 2 ] || { echo "usage: $0 RUNNER SCENARIO_DIR" >&2; exit 2; }
trace=$("$1" --slots --host "$2/toggle_cycle.scn")
plain=$("$1" "$2/toggle_cycle.scn")
status=0
for line in '    slots 00000000FFFFFFFF 000000009B2C8B89 0000000000000001, result ' \
            '  host: scriptWait(1000)' '  host: DllMain reason 1' '  host: scriptRegister' \
            '  host: keyboardHandlerRegister' '  host: scriptWait(0)'; do
  grep -qF -- "$line" <<<"$trace" || { echo "--slots --host: no line \"$line\""; status=1; }
done
if grep -qE '^    slots |^  host: ' <<<"$plain"; then echo "the plain trace shows slots or host events"; status=1; fi
[ "$status" -eq 0 ] && echo "runner flags: --slots and --host add their lines, the plain trace none"
exit "$status"

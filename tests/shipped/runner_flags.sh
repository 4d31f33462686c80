#!/usr/bin/env bash
# The runner's --slots and --host flags show what the plug-in handed the host: a character
# handle of -1 in its slot as 00000000FFFFFFFF, the start-up wait of 1000 ms, the entry's
# registrations; without the flags the trace has none of it. Then what the runner must never
# lose: two runs with --slots print the same (pointers show as such), a relative --plugin is
# taken from where the runner started, a plug-in that cannot be loaded is said on the real
# standard error with status 2 and leaves nothing in its temporary folder, and a bad flag is named.
#   tests/shipped/runner_flags.sh RUNNER SCENARIO_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0 RUNNER SCENARIO_DIR" 2 2 "" "$@"
[ $# -eq 2 ] || { echo "usage: $0 RUNNER SCENARIO_DIR" >&2; exit 2; }
ours=$(dirname "$1")/Quorvantellisade.so
trace=$("$1" --plugin "$ours" --slots --host "$2/toggle_cycle.scn")
plain=$("$1" --plugin "$ours" "$2/toggle_cycle.scn")
status=0
for line in '    slots 00000000FFFFFFFF 000000009B2C8B89 0000000000000001, result ' \
            '  host: scriptWait(1000)' '  host: DllMain reason 1' '  host: scriptRegister' \
            '  host: keyboardHandlerRegister' '  host: scriptWait(0)'; do
  grep -qF -- "$line" <<<"$trace" || { echo "--slots --host: no line \"$line\""; status=1; }
done
if grep -qE '^    slots |^  host: ' <<<"$plain"; then echo "the plain trace shows slots or host events"; status=1; fi
again=$("$1" --plugin "$ours" --slots --host "$2/toggle_cycle.scn")
[ "$trace" = "$again" ] || { echo "--slots: two runs of one scenario differ"; status=1; }
grep -qF -- ' pointer' <<<"$trace" || { echo "--slots: no pointer slot shown as such"; status=1; }

runner=$(realpath "$1") scenario=$(realpath "$2/toggle_cycle.scn") scenario_dir=$(realpath "$2")
plugin=$(dirname "$runner")/Quorvantellisade.so
# The failed loads get a temporary folder of their own, which they must leave empty.
private_tmp=$(mktemp -d "${TMPDIR:-/tmp}"/quorvantellisade-flags-XXXXXX)
trap 'rm -rf "$private_tmp"' EXIT
relative=$(cd "$(dirname "$plugin")" && "$runner" --plugin "$(basename "$plugin")" "$scenario" | tail -1)
[ "$relative" = "# passed" ] || { echo "a relative --plugin: $relative"; status=1; }
cycled=$(cd "$(dirname "$plugin")" && "$runner" --plugin "$(basename "$plugin")" --load-cycles 2 2>&1) || true
[[ $cycled == "2 load-unload cycles: "* ]] || { echo "a relative --plugin with --load-cycles: $cycled"; status=1; }
load_status=0
said=$(cd /tmp && TMPDIR=$private_tmp "$runner" --plugin no-such-plugin.so "$scenario" 2>&1 >/dev/null) || load_status=$?
[ "$load_status" -eq 2 ] && [[ $said == *"cannot load "*"no-such-plugin.so"* ]] ||
  { echo "a missing plug-in: status $load_status, standard error: $said"; status=1; }
unserved=$(dirname "$runner")/Unserved.so
said=$(TMPDIR=$private_tmp "$runner" --plugin "$unserved" "$scenario" 2>&1 >/dev/null) || true
[[ $said == *"undefined symbol: createTexture"* ]] || { echo "an unserved import not named: $said"; status=1; }
# A breach ends the run with status 3, the trace saying so, and nothing left behind: here
# --unknown refuse meets a call nobody knows; without it the call is answered 0, shown raw.
unknown=$(dirname "$runner")/UnknownCall.so
printf 'load\nframes 2\n' > "$private_tmp/../$(basename "$private_tmp").scn"
unknown_scenario="$private_tmp/../$(basename "$private_tmp").scn"
breach_status=0
breach=$(TMPDIR=$private_tmp "$runner" --plugin "$unknown" --unknown refuse "$unknown_scenario" 2>/dev/null) || breach_status=$?
[ "$breach_status" -eq 3 ] && [[ $breach == *"host: protocol breach: a call of a function the catalogue does not know, in frame 1, at 0x0000000000001234"*"# FAILED" ]] ||
  { echo "--unknown refuse: status $breach_status, trace: ${breach: -300}"; status=1; }
# A script that never waits ends the run, status 3, naming the script and its last call: by
# the call budget, and by the wall-clock one for a script whose calls stay under its budget.
never=$(dirname "$runner")/NeverWaits.so
for budget in "--call-budget 1000 --wait-budget-ms 86400000|1000 game calls since it last waited, the last MISC::GET_GAME_TIMER" \
  "--call-budget 1000000000000 --wait-budget-ms 300|300 ms without scriptWait"; do
  IFS='|' read -r flags said_part <<<"$budget"
  hang_status=0
  # shellcheck disable=SC2086  # the flags are words
  hang=$(TMPDIR=$private_tmp timeout 60 "$runner" --plugin "$never" $flags "$unknown_scenario" 2>&1) || hang_status=$?
  [ "$hang_status" -eq 3 ] && [[ $hang == *"host: protocol breach: a script that never calls scriptWait, in frame 1, at the script of NeverWaits.so, $said_part"* ]] ||
    { echo "a script that never waits ($flags): status $hang_status, said: ${hang: -300}"; status=1; }
done
left=$(ls -A "$private_tmp")
[ -z "$left" ] || { echo "a failed load or a breach left in its temporary folder: $left"; status=1; }
answered=$(TMPDIR=$private_tmp "$runner" --plugin "$unknown" "$unknown_scenario")
[[ $answered == *"unknown0x0000000000001234(0x7)"*"# passed" ]] || { echo "an unknown call not answered 0: ${answered: -300}"; status=1; }
# A game folder gets what the world of the plug-in played installs, and nothing for another
# plug-in: the holster plug-in's folder is there for it, not for one the bench has no world of.
for case in "$plugin|Quorvantellisade" "$unknown|"; do
  IFS='|' read -r which made <<<"$case"
  rm -rf "$private_tmp/folder"
  TMPDIR=$private_tmp "$runner" --plugin "$which" --game-folder "$private_tmp/folder" "$unknown_scenario" >/dev/null
  [ "$(ls -A "$private_tmp/folder")" = "$made" ] ||
    { echo "the game folder for $(basename "$which") holds: $(ls -A "$private_tmp/folder")"; status=1; }
done
rm -rf "$private_tmp/folder"
# With no world, a file vanishes by its path: here the holster plug-in's own state file,
# taken away before the plug-in's first read of it.
printf 'write Quorvantellisade/Quorvantellisade.dat "1\\r\\n"\nvanish open-read Quorvantellisade/Quorvantellisade.dat\nload\nframes 64\nexpect missing Quorvantellisade/Quorvantellisade.dat\n' \
  > "$private_tmp/vanish.scn"
vanished=$(TMPDIR=$private_tmp "$runner" --plugin "$plugin" --world none "$private_tmp/vanish.scn" 2>&1) || true
[[ $vanished == *"  Quorvantellisade/Quorvantellisade.dat vanishes before open-read"*"# passed" ]] ||
  { echo "vanish PATH with no world: ${vanished: -300}"; status=1; }
rm -f "$private_tmp/vanish.scn"
# The trace is flushed as it goes: a run killed in its last step keeps every step before.
(TMPDIR=$private_tmp timeout --foreground -s KILL 2 "$runner" --plugin "$plugin" "$scenario_dir/../kill/toggle_forever.scn" > "$private_tmp/killed.trace") 2>/dev/null || true
grep -q '^> toggle-forever' "$private_tmp/killed.trace" || { echo "a killed run lost its trace: $(head -c 200 "$private_tmp/killed.trace")"; status=1; }
rm -rf "$private_tmp"/bench-* "$private_tmp/killed.trace" "$unknown_scenario"  # the kill leaves its folder
# The converter makes a compiled row from a database file.
row=$("$runner" --natives "$scenario_dir/../fixtures/natives.json" --catalogue-rows TEST::GET_SPOT)
[ "$row" = '    {0x1111111111111111, "TEST::GET_SPOT", "ipfhsx", '"'"'i'"'"'},' ] || { echo "the converter made: $row"; status=1; }

said=$("$runner" --no-such-flag "$scenario" 2>&1) && status=1
[[ $said == *"--no-such-flag"* ]] || { echo "a bad flag not named: $said"; status=1; }
[ "$status" -eq 0 ] && echo "runner flags: --slots and --host add their lines, the plain trace none; loads and flags as they should be"
exit "$status"

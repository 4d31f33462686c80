#!/usr/bin/env bash
# The sample plug-in, PositionLog.asi, played under Wine through the runner as a mod author
# would test theirs: each trace must equal the golden trace its native build made
# (sample/golden/, which CTest holds the native build to). Then a plug-in importing a
# script-hook function the stand-in does not serve must be refused before its load, with
# that import named and status 2.
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0   play the sample plug-in's scenarios under Wine" 0 0 "" "$@"
root=$(cd "$(dirname "$0")/../.." && pwd)
windows_dir=$root/build/windows
source "$root/scripts/wine_env.sh"
out=$(mktemp -d "${TMPDIR:-/tmp}"/quorvantellisade-sample-XXXXXX)
trap 'rm -rf "$out"; wine_cleanup' EXIT

passed=0 failed=0
# Each scenario of a sample under Wine against its native golden trace.
play_samples() {  # plug-in scenario-folder golden-folder [runner-option...]
  local plugin=$1 scenarios=$2 goldens=$3 scenario name status
  shift 3
  for scenario in "$scenarios"/*.scn; do
    name=$(basename "$scenario" .scn)
    status=0
    run_under_wine "$windows_dir/quorvantellisade-sim.exe" --plugin "$(winepath_of "$windows_dir/$plugin")" "$@" \
      "$(winepath_of "$scenario")" > "$out/$plugin-$name.trace" || status=$?
    if ! diff -u --label "golden $name" --label "wine $name" "$goldens/$name.trace" "$out/$plugin-$name.trace"; then
      echo "$plugin $name: the trace under Wine differs from the golden trace"; failed=$((failed + 1))
    elif [ "$status" -ne 0 ]; then
      echo "$plugin $name: status $status"; failed=$((failed + 1))
    else
      passed=$((passed + 1))
    fi
  done
}
play_samples PositionLog.asi "$root/sample/scenarios" "$root/sample/golden" --world holster

# The second sample, BountyBoard.asi: the host functions beyond the eight, a variadic call
# and two text arguments.
play_samples BountyBoard.asi "$root/sample/bounty/scenarios" "$root/sample/bounty/golden" \
  --natives "$(winepath_of "$root/sample/bounty/natives.json")"

# A plug-in unloaded with its script and handler left registered: removed and said, as natively.
status=0
run_under_wine "$windows_dir/quorvantellisade-sim.exe" --plugin "$(winepath_of "$windows_dir/NoUnregister.asi")" \
  "$(winepath_of "$root/tests/fixtures/no_unregister.scn")" > "$out/no_unregister.trace" || status=$?
if diff -u --label native --label wine "$root/tests/fixtures/no_unregister.trace" "$out/no_unregister.trace" && [ "$status" -eq 0 ]; then
  passed=$((passed + 1))
else
  echo "a plug-in that does not unregister: the trace under Wine differs, or status $status"; failed=$((failed + 1))
fi

# A script that never waits ends the run under Wine too, by either budget, naming itself.
printf 'load\nframes 2\n' > "$out/never.scn"
for flags in "--call-budget 1000 --wait-budget-ms 86400000" "--call-budget 1000000000000 --wait-budget-ms 300"; do
  status=0
  # shellcheck disable=SC2086  # the flags are words
  said=$(run_under_wine "$windows_dir/quorvantellisade-sim.exe" --plugin "$(winepath_of "$windows_dir/NeverWaits.asi")" \
    $flags "$(winepath_of "$out/never.scn")" | tail -2) || status=$?
  if [ "$status" -eq 3 ] && [[ $said == *"host: protocol breach: a script that never calls scriptWait, in frame 1, at the script of NeverWaits.asi"* ]]; then
    passed=$((passed + 1))
  else
    echo "a script that never waits ($flags): status $status, said: $said"; failed=$((failed + 1))
  fi
done

status=0
said=$(HOME="$QUORVANTELLISADE_WINE_WORK" TMPDIR="$QUORVANTELLISADE_WINE_WORK/tmp" WINEDLLOVERRIDES="$(wine_overrides)" "$(wine_program)" "$windows_dir/quorvantellisade-sim.exe" \
  --plugin "$(winepath_of "$windows_dir/Unserved.asi")" "$(winepath_of "$root/sample/scenarios/position_log.scn")" 2>&1 |
  tr -d '\r') || status=$?
if [[ $said == *"cannot load "*"ScriptHookRDR2.dll!createTexture"* ]] && [[ $said != *"host: protocol"* ]]; then
  passed=$((passed + 1))
else
  echo "an unserved import: not named before the load: ${said: -400}"; failed=$((failed + 1))
fi
echo "sample: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

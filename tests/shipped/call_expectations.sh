#!/usr/bin/env bash
# Expectations of calls name a function the one way every step does (a name of the world's,
# NAMESPACE::NAME, a bare NAME, a 0x hash), refuse a name nobody knows, and match the recorded
# call, its arguments by value; and a trace is the same in every run, an unknown function's
# pointer arguments shown as pointers, not as their addresses.
#   tests/shipped/call_expectations.sh RUNNER
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0 RUNNER" 1 1 "" "$@"
runner=$1
plugin=$(dirname "$runner")/Quorvantellisade.so
unknown=$(dirname "$runner")/UnknownCall.so
work=$(mktemp -d "${TMPDIR:-/tmp}"/quorvantellisade-expectations-XXXXXX)
trap 'rm -rf "$work"' EXIT

failures=0 cases=0
# Each case: the exit status wanted | the steps after the holster plug-in's first 64 frames
# (one gameTimer call, one playerCharacter call), \n between lines.
while IFS='|' read -r wanted steps; do
  [ -n "$wanted" ] || continue
  cases=$((cases + 1))
  printf 'write Quorvantellisade/Quorvantellisade.ini "[GENERAL]\\r\\nEQUIP_UNEQUIP_HOLSTER_KEY=121\\r\\n"\nwrite Quorvantellisade/Quorvantellisade.dat "0\\r\\n"\nload\nframes 64\n%b\n' "$steps" > "$work/case.scn"
  status=0
  "$runner" --plugin "$plugin" "$work/case.scn" > "$work/out.txt" 2>&1 || status=$?
  if [ "$status" -ne "$wanted" ]; then
    echo "exit $status, not $wanted: $steps"
    grep FAILED "$work/out.txt" | head -3 || true
    failures=$((failures + 1))
  fi
done <<'CASES'
0|expect calls 1 gameTimer
0|expect calls 1 MISC::GET_GAME_TIMER
0|expect calls 1 GET_GAME_TIMER
0|expect calls 1 0x4F67E8ECA7D3F667
0|expect calls 1 PLAYER::PLAYER_PED_ID
0|expect call MISC::GET_GAME_TIMER()
0|expect call 0x4F67E8ECA7D3F667()
1|expect no call 0x4F67E8ECA7D3F667
1|expect no call MISC::GET_GAME_TIMER
1|expect calls 2 GET_GAME_TIMER
1|expect no call gameTimer
0|expect no call ENTITY::GET_ENTITY_COORDS
2|expect no call GET_GAME_TIMR
2|expect calls 1 NOPE::PLAYER_PED_ID
2|expect call PLAYR_PED_ID()
2|expect calls 1 0xZZ
0|release 121\nframes 1\nexpect call applyOutfitAssets(1, 0x527BDCF0, *, *, *, 0, 0, 0, 0)
0|release 121\nframes 1\nexpect call applyOutfitAssets(1, 1383849200, *, *, *, 0, 0, 0, 0)
1|release 121\nframes 1\nexpect call applyOutfitAssets(1, 0x527BDCF1, *, *, *, 0, 0, 0, 0)
1|release 121\nframes 1\nexpect call applyOutfitAssets(1, 0x527BDCF0, *, *, *, 0, 0, 0)
0|release 121\nframes 1\nexpect call attachObjectToCharacter(4242, 1, 61, 0.052, -0.023, 0.147, -97.0, 10, -2, 0, 1, 0, 0, 0, 1, 0, 1)
1|release 121\nframes 1\nexpect call attachObjectToCharacter(4242, 1, 61, 0.053, *, *, *, *, *, *, *, *, *, *, *, *, *)
0|release 121\nframes 1\nexpect call hashName("player_zero_holster_belt_000_c0_000_nm")
1|release 121\nframes 1\nexpect call hashName("player_zero_holster_belt_000_c0_000_mn")
0|release 121\nframes 1\nexpect call weaponAtSlot(1, &out=0x169F59F7, 0, 3, 1)
1|release 121\nframes 1\nexpect call weaponAtSlot(1, &out=0x169F59F8, 0, 3, 1)
CASES

# The same trace in every run: a plug-in that hands an unknown function the addresses of a
# local and a static, played twice.
printf 'load\nframes 3\nexpect calls 3 0x5678\n' > "$work/unknown.scn"
for run in 1 2; do
  cases=$((cases + 1))
  status=0
  "$runner" --plugin "$unknown" --slots "$work/unknown.scn" > "$work/unknown.$run" 2>&1 || status=$?
  [ "$status" -eq 0 ] || { echo "unknown calls, run $run: exit $status"; tail -3 "$work/unknown.$run"; failures=$((failures + 1)); }
done
cases=$((cases + 1))
grep -qxF '  unknown0x0000000000005678(&ptr, &ptr, 0xFFFFFFFF00000001)' "$work/unknown.1" ||
  { echo "an unknown function's pointers not shown as such:"; grep 5678 "$work/unknown.1" | head -2; failures=$((failures + 1)); }
cases=$((cases + 1))
cmp -s "$work/unknown.1" "$work/unknown.2" || { echo "two runs gave two traces:"; diff "$work/unknown.1" "$work/unknown.2" | head -4; failures=$((failures + 1)); }

echo "call expectations: $((cases - failures)) of $cases as expected"
[ "$cases" -gt 0 ] && [ "$failures" -eq 0 ]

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

# In no world the game still keeps time: the game timer follows `clock`, `clock-step` and
# `clock-per-read`, the frame count the frames; `dirty-results` is anyone's step; an output
# the game never fills holds 0xDEADBEEF (PositionLog's weapon, unanswered).
positions=$(dirname "$runner")/PositionLog.so
while IFS='|' read -r who steps wanted; do
  [ -n "$who" ] || continue
  cases=$((cases + 1))
  printf '%b\n' "$steps" > "$work/free.scn"
  target=$plugin; [ "$who" = sample ] && target=$positions
  status=0
  "$runner" --plugin "$target" --world none "$work/free.scn" > "$work/free.txt" 2>&1 || status=$?
  if [ "$status" -ne 0 ] || ! grep -qF -- "$wanted" "$work/free.txt"; then
    echo "in no world, exit $status, no \"$wanted\": $steps"; grep -E 'GET_GAME_TIMER|FAILED' "$work/free.txt" | head -3
    failures=$((failures + 1))
  fi
done <<'CASES'
holster|load\nframes 64|MISC::GET_GAME_TIMER() -> 6024
holster|clock 9000\nload\nframes 64|MISC::GET_GAME_TIMER() -> 10024
holster|clock-step 100\nload\nframes 64|MISC::GET_GAME_TIMER() -> 11400
holster|clock-per-read 7\ndirty-results on\nload\nframes 64\nexpect calls 1 MISC::GET_GAME_TIMER|# passed
sample|answer PLAYER::GET_PLAYER_NAME string "Arthur"\nload\nframes 1\nrelease 118\nframes 1\nexpect text PositionLog.txt "Arthur at 0.00 0.00 0.00, health 0, heading 0.0, weapon 0xDEADBEEF\\n"|# passed
sample|answer PLAYER::GET_PLAYER_NAME string "Arthur"\nanswer WEAPON::GET_CURRENT_PED_WEAPON out 1 hash 0x169F59F7\nload\nframes 1\nrelease 118\nframes 1\nexpect text PositionLog.txt "Arthur at 0.00 0.00 0.00, health 0, heading 0.0, weapon 0x169F59F7\\n"|# passed
CASES
# The frame count and the frame's time, asked by a plug-in of no world; and what gameCall
# reads back: a float and a vector written through pointers, a flag from a result slot whose
# low half is 0 and high half all ones (dirty-results), and a 64-bit result whole.
printf 'answer 0x7E570001 out 0 float 1.5\nanswer 0x7E570003 out 0 vector 1 2 3\ndirty-results on\nload\nframes 2\n' > "$work/facts.scn"
"$runner" --plugin "$(dirname "$runner")/GameFacts.so" "$work/facts.scn" > "$work/facts.txt" 2>&1 || true
for line in '  MISC::GET_FRAME_COUNT() -> 2' '  MISC::GET_FRAME_TIME() -> 0.016' '  MISC::GET_SYSTEM_TIME() -> 100032' '  unknown0x000000007E570002(0x3FC00000)' \
  '  unknown0x000000007E570004(0x3F800000, 0x40000000, 0x40400000)' '  unknown0x000000007E570007(0x0, 0xFFFFFFFF, 0x0)'; do
  cases=$((cases + 1))
  grep -qxF -- "$line" "$work/facts.txt" || { echo "no line \"$line\" in:"; tail -12 "$work/facts.txt"; failures=$((failures + 1)); }
done

echo "call expectations: $((cases - failures)) of $cases as expected"
[ "$cases" -gt 0 ] && [ "$failures" -eq 0 ]

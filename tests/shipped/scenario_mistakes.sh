#!/usr/bin/env bash
# A scenario with a mistake is refused at its line, with a message that says what is wrong:
# one small scenario per kind of mistake, each checked for exit status 2 and its message.
#   tests/shipped/scenario_mistakes.sh RUNNER
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0 RUNNER" 1 1 "" "$@"
[ $# -eq 1 ] || { echo "usage: $0 RUNNER" >&2; exit 2; }
runner=$1
plugin=$(dirname "$runner")/Quorvantellisade.so
work=$(mktemp -d "${TMPDIR:-/tmp}"/quorvantellisade-mistakes-XXXXXX)
trap 'rm -rf "$work"' EXIT

failures=0 cases=0
check() {  # STEPS (one line, after a load) EXPECTED-MESSAGE-FRAGMENT
  cases=$((cases + 1))
  printf 'write Quorvantellisade/Quorvantellisade.dat "0\\r\\n"\nload\n%s\n' "$1" > "$work/case.scn"
  local status=0
  "$runner" --plugin "$plugin" "$work/case.scn" > "$work/out.txt" 2>&1 || status=$?
  if [ "$status" -ne 2 ] || ! grep -qF "FAILED at line 3: $2" "$work/out.txt"; then
    echo "not refused as expected: $1 (exit $status)"
    grep FAILED "$work/out.txt" || tail -2 "$work/out.txt"
    failures=$((failures + 1))
  fi
}
check 'frames abc' '"abc" is not a number'
check 'frames 3x' '"3x" is not a number'
check 'frames -1' '-1 is out of range'
check 'release F10' '"F10" is not a number'
check 'expect errors x' '"x" is not a number'
check 'frames' 'frames takes 1 word(s): frames N'
check 'release 1 2' 'release takes 1 word(s)'
check 'jump 3' 'unknown step "jump"'
check 'expect warn belt' 'unknown expectation "warn"'
check 'write x "\x4"' '\x takes two hex digits'
check 'write x "\xZZ"' '\x takes two hex digits'
check 'write x "\q"' 'unknown escape \q'
check 'write x "open' 'unterminated text'
check 'wear blet' 'unknown asset blet'
check 'expect worn blet' 'unknown asset blet'
check 'hold Quorvantellisade/Quorvantellisade.dat all' 'share mode is none, read'
check 'fault wrte' 'no file call named "wrte"'
check 'vanish write x 2' 'vanish takes CALL [N] [PATH]'
check 'expect file x' 'expect file takes 2 word(s)'

# Steps that need the plug-in refuse to run before it is loaded.
cases=$((cases + 1))
printf 'frames 3\n' > "$work/case.scn"
status=0
"$runner" --plugin "$plugin" "$work/case.scn" > "$work/out.txt" 2>&1 || status=$?
if [ "$status" -ne 2 ] || ! grep -qF "FAILED at line 1: frames needs a loaded plug-in" "$work/out.txt"; then
  echo "frames before load was not refused"; failures=$((failures + 1))
fi
# No plug-in named: the runner plays none of its own choosing.
cases=$((cases + 1))
status=0; "$runner" "$work/case.scn" > "$work/out.txt" 2>&1 || status=$?
{ [ "$status" -eq 2 ] && grep -qF -- "--plugin PATH is required" "$work/out.txt"; } || { echo "no --plugin: exit $status"; failures=$((failures + 1)); }
# A world that is not registered is named, with the ones that are.
cases=$((cases + 1))
status=0; "$runner" --plugin "$plugin" --world holstr "$work/case.scn" > "$work/out.txt" 2>&1 || status=$?
{ [ "$status" -eq 2 ] && grep -qF -- "--world takes holster or none, not holstr" "$work/out.txt"; } || { echo "--world holstr: exit $status"; failures=$((failures + 1)); }
# A world's steps are its own: without the world, a step of it is unknown.
cases=$((cases + 1))
printf 'load
wear belt
' > "$work/case.scn"
status=0; "$runner" --plugin "$plugin" --world none "$work/case.scn" > "$work/out.txt" 2>&1 || status=$?
{ [ "$status" -eq 2 ] && grep -qF 'FAILED at line 2: unknown step "wear"' "$work/out.txt"; } || { echo "wear without the world: exit $status"; failures=$((failures + 1)); }
# No scenario at all: a usage message and status 2; --help: usage and status 0.
cases=$((cases + 2))
status=0; "$runner" --plugin "$plugin" > "$work/out.txt" 2>&1 || status=$?
{ [ "$status" -eq 2 ] && grep -q usage "$work/out.txt"; } || { echo "no scenario: exit $status"; failures=$((failures + 1)); }
status=0; "$runner" --help > "$work/out.txt" 2>&1 || status=$?
{ [ "$status" -eq 0 ] && grep -q usage "$work/out.txt"; } || { echo "--help: exit $status"; failures=$((failures + 1)); }

echo "scenario mistakes: $((cases - failures)) of $cases refused with their message"
[ "$failures" -eq 0 ]

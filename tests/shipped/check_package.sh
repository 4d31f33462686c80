#!/usr/bin/env bash
# Checks the release zip: it extracts to exactly the layout a player drops into the game
# folder, the install checker in it needs only Windows' own DLLs, the state file holds 0 and
# CR LF, and the extracted plug-in, with the extracted INI and state file and nothing else,
# toggles on the packaged key under Wine.
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0 Quorvantellisade-VERSION.zip" 1 1 "" "$@"
root=$(cd "$(dirname "$0")/../.." && pwd)
zip=${1:?usage: check_package.sh Quorvantellisade-VERSION.zip}
source "$root/scripts/wine_env.sh"

fail() { echo "package: $*" >&2; exit 1; }

expected=$'LICENSE\nQuorvantellisade-README.txt\nQuorvantellisade-check.exe\nQuorvantellisade.asi\nQuorvantellisade/\nQuorvantellisade/Quorvantellisade.dat\nQuorvantellisade/Quorvantellisade.ini\nTHIRD-PARTY-NOTICES.txt'
listing=$(unzip -Z1 "$zip" | LC_ALL=C sort)
[ "$listing" = "$expected" ] || fail "unexpected layout:"$'\n'"$listing"

game=$(mktemp -d "${TMPDIR:-/tmp}"/quorvantellisade-install-XXXXXX)
trap 'rm -rf "$game"; wine_cleanup' EXIT
unzip -q "$zip" -d "$game"

[ "$(od -An -tx1 "$game/Quorvantellisade/Quorvantellisade.dat" | tr -d ' \n')" = "300d0a" ] ||
  fail "Quorvantellisade.dat must hold 0 and CR LF"
cmp -s "$game/Quorvantellisade.asi" "$root/build/windows/Quorvantellisade.asi" ||
  fail "the packaged .asi is not the one just built"
cmp -s "$game/Quorvantellisade-check.exe" "$root/build/windows/Quorvantellisade-check.exe" ||
  fail "the packaged checker is not the one just built"
# The checker runs on a player's Windows as it is: it needs no DLL beyond Windows' own.
imports=$(x86_64-w64-mingw32-objdump -p "$game/Quorvantellisade-check.exe" | sed -n 's/^\s*DLL Name: //p' | LC_ALL=C sort -f | tr '\n' ' ')
[ "$imports" = "ADVAPI32.dll KERNEL32.dll msvcrt.dll VERSION.dll " ] || fail "the checker imports $imports"
# The README's first screen says which key to press, where the zip comes from, and that the
# mod has not been tried in the game yet.
first_screen=$(head -n 24 "$game/Quorvantellisade-README.txt")
for said in "press and let go of F10" "Download the zip itself" "Not tried in the game yet"; do
  [[ $first_screen == *"$said"* ]] || fail "the README's first screen does not say \"$said\""
done
grep -q "MIT License" "$game/LICENSE" || fail "LICENSE is not the project's licence"
grep -q "mingw-w64" "$game/THIRD-PARTY-NOTICES.txt" && grep -q "GCC RUNTIME LIBRARY EXCEPTION" "$game/THIRD-PARTY-NOTICES.txt" ||
  fail "THIRD-PARTY-NOTICES.txt lacks the runtime's notices"
for text in Quorvantellisade-README.txt Quorvantellisade/Quorvantellisade.ini LICENSE THIRD-PARTY-NOTICES.txt; do
  # Every line, the last included, ends in CR LF.
  [ "$(grep -c '' "$game/$text")" = "$(grep -c $'\r$' "$game/$text")" ] &&
    [ "$(tail -c1 "$game/$text" | od -An -tx1 | tr -d ' ')" = "0a" ] || fail "$text has a line without CR LF"
done

trace=$(run_under_wine "$root/build/windows/quorvantellisade-sim.exe" \
  --plugin "$(winepath_of "$game/Quorvantellisade.asi")" --game-folder "$(winepath_of "$game")" \
  "$(winepath_of "$root/tests/shipped/installed_package.scn")") || { echo "$trace"; fail "the installed package did not toggle"; }
echo "package: $(basename "$zip") extracts to the game-folder layout and toggles on F10 under Wine"
echo "package: 1 passed, 0 failed"

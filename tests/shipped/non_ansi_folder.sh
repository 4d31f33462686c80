#!/usr/bin/env bash
# A game folder whose name the ANSI code page cannot spell ("Игры"): the real .asi under Wine
# finds its files there, and a toggle whose new content is shorter than the old, which only
# the replace through a temporary file can write, lands: "000000" becomes "1".
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0   toggle the real .asi under Wine in a game folder named in Cyrillic" 0 0 "" "$@"
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/wine_env.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}"/quorvantellisade-non-ansi-XXXXXX)
trap 'rm -rf "$work"; wine_cleanup' EXIT
game=$work/Игры
mkdir -p "$game/Quorvantellisade"
printf '[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=121\r\n' > "$game/Quorvantellisade/Quorvantellisade.ini"
printf '000000\r\n' > "$game/Quorvantellisade/Quorvantellisade.dat"
printf 'load\nframes 64\nrelease 121\nframes 1\nexpect worn belt cup front_cup\nexpect errors 0\n' > "$work/toggle.scn"
# The runner plays in its working folder, which Wine takes from the shell's.
status=0
trace=$(cd "$game" && run_under_wine "$root/build/windows/quorvantellisade-sim.exe" \
  --plugin "$(winepath_of "$root/build/windows/Quorvantellisade.asi")" --game-folder . \
  "$(winepath_of "$work/toggle.scn")") || status=1
now=$(od -An -c "$game/Quorvantellisade/Quorvantellisade.dat" | tr -s ' ')
if [ "$status" -eq 0 ] && [ "$now" = " 1 \r \n" ] && [ ! -e "$game/Quorvantellisade/Quorvantellisade.dat.tmp" ]; then
  echo "non-ANSI folder: the toggle replaced \"000000\" with \"1\" in a folder named Игры"
  echo "non-ANSI folder: 1 passed, 0 failed"
else
  echo "$trace" | tail -5
  echo "non-ANSI folder: the state file holds:$now"
  echo "non-ANSI folder: 0 passed, 1 failed"
  exit 1
fi

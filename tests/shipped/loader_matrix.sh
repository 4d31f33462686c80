#!/usr/bin/env bash
# Where the plug-in finds its files, as a table: the release zip's .asi placed where a loader
# looks (the game folder, scripts\, plugins\, a folder below each), with or without its
# settings beside it, with or without the state file in the game folder, the game started in
# its folder or elsewhere, and Wine's dinput8 setting (the loader beside the game with Wine's
# own for the rest, Wine's own alone, or the loader alone). In each of the 120 cells the stand-in game under Wine plays F10 and then the left
# mouse button, and what the shipped .asi did must be what the rule foretells:
#   loaded      only with the loader beside the game (dinput8=n,b), from any of the places;
#               with the loader alone (dinput8=n) the game does not start: the loader passes
#               the game's DirectInput call on to Windows' own, which Wine then does not have;
#   the key     F10 when Quorvantellisade\Quorvantellisade.ini is beside the .asi, else 1;
#   the state   found only in the game's working folder, so only when the game starts in
#               its folder and the file is there; else the plug-in waits and does nothing.
#   tests/shipped/loader_matrix.sh ZIP
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0 Quorvantellisade-VERSION.zip   the loader's placements by conditions under Wine" 1 1 "" "$@"
root=$(cd "$(dirname "$0")/../.." && pwd)
zip=$(realpath "$1")
windows_dir=$root/build/windows
source "$root/scripts/wine_env.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}"/quorvantellisade-loader-matrix-XXXXXX)
trap 'rm -rf "$work"; wine_cleanup' EXIT

unzip -q "$zip" -d "$work/zip"
printf 'frames 64\nrelease 121\nframes 2\nshow\nrelease 1\nframes 2\nshow\n' > "$work/keys.scn"
scenario=$(winepath_of "$work/keys.scn")
run_under_wine cmd /c exit >/dev/null 2>&1 || true  # the prefix, made once before the cells

# The outcome the rule foretells: the placement's registration line, then what each key did.
foretold() {  # place ini state start dinput8
  local place=$1 ini=$2 state=$3 start=$4 dinput8=$5 shown=${1//\//\\}
  [ "$dinput8" != n ] || { echo "the game does not start"; return; }
  [ "$dinput8" = n,b ] || { echo "nothing loaded"; return; }
  [ "$place" = root ] && shown= || shown=$shown\\
  if [ "$start" != game ] || [ "$state" != yes ]; then echo "${shown}Quorvantellisade.asi loaded, waits"
  elif [ "$ini" = beside ]; then echo "${shown}Quorvantellisade.asi loaded, toggles on F10"
  else echo "${shown}Quorvantellisade.asi loaded, toggles on key 1"; fi
}

# What the trace shows: the registered script's file, and line 1 of the state file after
# each key (through `show`, in the game's working folder).
observed() {  # trace
  local trace=$1 loaded shows
  grep -q '^# scenario' "$trace" || { echo "the game does not start"; return; }
  loaded=$(sed -n 's/^# registered at start-up: a script of //p' "$trace")
  [ -n "$loaded" ] || { echo "nothing loaded"; return; }
  shows=$(sed -n 's/.*state file line 1: //p' "$trace" | tr '\n' ' ')
  case $shows in
    '"1" "1" ') echo "$loaded loaded, toggles on F10" ;;
    '"0" "1" ') echo "$loaded loaded, toggles on key 1" ;;
    '"0" "0" ' | '(no file) (no file) ') echo "$loaded loaded, waits" ;;
    *) echo "$loaded loaded, shows $shows" ;;
  esac
}

cell() {  # place ini state start dinput8
  local place=$1 ini=$2 state=$3 start=$4 dinput8=$5
  local game=$work/cells/$place-$ini-$state-$start-$dinput8 folder
  folder=$game; [ "$place" = root ] || folder=$game/$place
  mkdir -p "$folder"
  cp "$windows_dir/quorvantellisade-game.exe" "$game/RDR2.exe"
  cp "$windows_dir/loader/dinput8.dll" "$windows_dir/ScriptHookRDR2.dll" "$game/"
  cp "$work/zip/Quorvantellisade.asi" "$folder/"
  if [ "$ini" = beside ]; then mkdir -p "$folder/Quorvantellisade"; cp "$work/zip/Quorvantellisade/Quorvantellisade.ini" "$folder/Quorvantellisade/"; fi
  if [ "$state" = yes ]; then mkdir -p "$game/Quorvantellisade"; printf '0\r\n' > "$game/Quorvantellisade/Quorvantellisade.dat"; fi
  local from=$game
  if [ "$start" = elsewhere ]; then from=$game-elsewhere; mkdir -p "$from"; fi
  local overrides=
  [ "$dinput8" = builtin ] || overrides="dinput8=$dinput8"
  # A game that never printed its scenario's line never started: where it must start, that was
  # Wine failing a start on a machine busy with the other cells, and it runs once more.
  local attempt
  for attempt in first again; do
    (cd "$from" && WINEDLLOVERRIDES=$overrides run_under_wine "$(winepath_of "$game/RDR2.exe")" --scenario "$scenario") \
      > "$game.trace" 2>&1 || true
    { [ "$dinput8" = n ] || grep -q '^# scenario' "$game.trace"; } && break
    [ "$attempt" = again ] || echo "note  $*: the game never started; run again" >&2
  done
  local want got
  want=$(foretold "$@") got=$(observed "$game.trace")
  if [ "$want" = "$got" ]; then echo "pass  $*: $got"; else echo "FAIL  $*: $got, foretold: $want"; fi
}

jobs_at_once=$(nproc)
for place in root scripts plugins scripts/sub plugins/sub; do
  for ini in beside none; do
    for state in yes no; do
      for start in game elsewhere; do
        for dinput8 in n,b builtin n; do
          cell "$place" "$ini" "$state" "$start" "$dinput8" > "$work/$(echo "$place-$ini-$state-$start-$dinput8" | tr '/,' '__').result" &
          while [ "$(jobs -rp | wc -l)" -ge "$jobs_at_once" ]; do wait -n || true; done
        done
      done
    done
  done
done
wait
cat "$work"/*.result | LC_ALL=C sort -k2
passed=$(cat "$work"/*.result | grep -c '^pass' || true)
failed=$(cat "$work"/*.result | grep -c '^FAIL' || true)
echo "loader matrix: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -eq 120 ]

#!/usr/bin/env bash
# The release zip installed as players install it, in a game folder that holds the stand-in
# game (quorvantellisade-game.exe as RDR2.exe), our least ASI loader (dinput8.dll) and the
# stand-in ScriptHookRDR2.dll: the game starts under Wine, the loader loads whatever .asi it
# finds, and the game plays a scenario of tests/loader/ against whatever registered. Each
# case is a layout, the folder the game is started from and Wine's dinput8 setting; its
# trace must equal tests/loader/golden/CASE.trace and every expectation in it must hold.
# Then the stand-in game's own command line is checked.
#
#   tests/shipped/loader_suite.sh ZIP            check
#   tests/shipped/loader_suite.sh ZIP --update   rewrite the golden traces (review the diff)
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0 Quorvantellisade-VERSION.zip [--update]" 1 2 "--update" "$@"
root=$(cd "$(dirname "$0")/../.." && pwd)
zip=$(realpath "$1")
update=false
[ "${2:-}" = --update ] && update=true
windows_dir=$root/build/windows
golden=$root/tests/loader/golden
source "$root/scripts/wine_env.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}"/quorvantellisade-loader-XXXXXX)
trap 'rm -rf "$work"; wine_cleanup' EXIT

# The layouts: what is in the game folder besides the game, the loader and the script hook.
layout() {
  local game=$1
  case $2 in
    readme) unzip -q "$zip" -d "$game" ;;
    asi_in_scripts) unzip -q "$zip" -d "$game"; mkdir "$game/scripts"; mv "$game/Quorvantellisade.asi" "$game/scripts/" ;;
    zip_in_scripts) mkdir "$game/scripts"; unzip -q "$zip" -d "$game/scripts" ;;
    zip_in_plugins) mkdir "$game/plugins"; unzip -q "$zip" -d "$game/plugins" ;;
    three_copies)
      unzip -q "$zip" -d "$game"
      mkdir -p "$game/scripts/Quorvantellisade" "$game/plugins/old"
      cp "$game/Quorvantellisade.asi" "$game/scripts/Quorvantellisade/"
      cp "$game/Quorvantellisade.asi" "$game/plugins/old/" ;;
    two_handlers) unzip -q "$zip" -d "$game"; cp "$windows_dir/TwoHandlers.asi" "$game/" ;;
    *) echo "loader suite: no layout $2" >&2; exit 2 ;;
  esac
}

# case | layout | started from (the game folder, or another) | Wine's dinput8 setting
cases=(
  "readme_install    readme          game       n,b"
  "started_elsewhere readme          elsewhere  n,b"
  "asi_in_scripts    asi_in_scripts  game       n,b"
  "zip_in_scripts    zip_in_scripts  game       n,b"
  "zip_in_plugins    zip_in_plugins  game       n,b"
  "three_copies      three_copies    game       n,b"
  "two_handlers      two_handlers    game       n,b"
  "no_override       readme          game       -"
)

passed=0 failed=0
for row in "${cases[@]}"; do
  read -r name kind start override <<< "$row"
  game=$work/$name/game
  mkdir -p "$game" "$work/$name/elsewhere"
  cp "$windows_dir/quorvantellisade-game.exe" "$game/RDR2.exe"
  cp "$windows_dir/loader/dinput8.dll" "$windows_dir/ScriptHookRDR2.dll" "$game/"
  layout "$game" "$kind"
  overrides=
  [ "$override" = - ] || overrides="dinput8=$override"
  status=0
  (cd "$work/$name/$start" && WINEDLLOVERRIDES=$overrides run_under_wine "$(winepath_of "$game/RDR2.exe")" \
      --scenario "$(winepath_of "$root/tests/loader/$name.scn")") > "$work/$name.trace" || status=$?
  if $update; then cp "$work/$name.trace" "$golden/$name.trace"; fi
  if ! diff -u --label "golden $name" --label "loaded $name" "$golden/$name.trace" "$work/$name.trace" > "$work/diff"; then
    echo "$name: the trace differs from its golden trace:"; head -40 "$work/diff"
    failed=$((failed + 1))
  elif [ "$status" -ne 0 ]; then
    echo "$name: the game exited with $status"; grep 'FAILED' "$work/$name.trace" || true
    failed=$((failed + 1))
  else
    echo "$name: $(grep -c '^# registered at start-up: a script' "$work/$name.trace" || true) script(s) registered, every expectation held"
    passed=$((passed + 1))
  fi
done
# The game's own command line, in the README install's folder: its usage, a refused option
# named, no scenario, and the runner's steps the game cannot play.
game=$work/readme_install/game
printf 'frames 1\nunload\n' > "$game/unload.scn"
printf 'frames 1\nrestart\n' > "$game/restart.scn"
printf 'load\nframes 1\n' > "$game/load.scn"
# command | exit status | what its output must hold
commands=(
  "--help|0|usage: "
  "--no-such-option|2|unknown option --no-such-option"
  "|2|usage: "
  "--scenario missing.scn|2|cannot read missing.scn"
  "--scenario unload.scn|2|FAILED at line 2: unload: the game's loader loaded the plug-ins"
  "--scenario restart.scn|2|FAILED at line 2: restart: the game's loader loaded the plug-ins"
  "--scenario load.scn|0|# passed"
)
for row in "${commands[@]}"; do
  IFS='|' read -r arguments expected_status expected_text <<< "$row"
  status=0
  # shellcheck disable=SC2086  # the arguments are words
  (cd "$game" && WINEDLLOVERRIDES="dinput8=n,b;winemenubuilder.exe=d" HOME="$QUORVANTELLISADE_WINE_WORK" TMPDIR="$QUORVANTELLISADE_WINE_WORK/tmp" \
    "$(wine_program)" RDR2.exe $arguments) > "$work/said" 2>&1 || status=$?
  said=$(tr -d '\r' < "$work/said")
  if [ "$status" -ne "$expected_status" ] || [[ $said != *"$expected_text"* ]]; then
    echo "RDR2.exe $arguments: status $status (not $expected_status), or no \"$expected_text\" in: ${said:0:300}"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
done

$update && echo "golden traces rewritten in $golden; review them with git diff"
echo "loader: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

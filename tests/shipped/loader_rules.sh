#!/usr/bin/env bash
# The ASI loader's own rules as a table, with the release zip in the stand-in game under Wine
# and our loader: update\ (a renamed copy, a same-name copy, the INI there, the state file
# there, a global.ini there) and each loader setting in each settings file, in and out of its
# section, as a number and as a word, and two files disagreeing. In every cell three things
# must agree: what our loader did (the copies registered, the key that toggled, the state
# file), the rule below, and the install checker's verdict.
# The rules, as measured of a widely used public loader:
#   settings  [GlobalSets] of the settings file of the loader's own name (dinput8.ini as
#             dinput8.dll, winmm.ini as winmm.dll, dsound.ini as dsound.dll, and no other's),
#             global.ini, scripts\global.ini, plugins\global.ini, update\global.ini, in that
#             order, the later file winning; read as numbers, so a word reads 0; a key outside
#             [GlobalSets] is not read
#   LoadPlugins=0          nothing loads
#   LoadFromScriptsOnly=1  nothing loads from the game folder itself
#   LoadRecursively=0      no folder below scripts\, plugins\ or update\ is searched
#   DontLoadFromDllMain=0  loaded during the loader's DllMain: the same outcome
#   order     the game folder, the folders below scripts\ then scripts\, the same for plugins\,
#             then update\ and the folders below it
#   update\   a same-name file takes the game folder's file's place: the .asi runs from there
#             (with the game folder as its working folder), the INI is read from there; the
#             state file is not
#   tests/shipped/loader_rules.sh ZIP
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0 Quorvantellisade-VERSION.zip   the ASI loader's update folder and settings under Wine" 1 1 "" "$@"
root=$(cd "$(dirname "$0")/../.." && pwd)
zip=$(realpath "$1")
windows_dir=$root/build/windows
source "$root/scripts/wine_env.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}"/quorvantellisade-loader-rules-XXXXXX)
trap 'rm -rf "$work"; wine_cleanup' EXIT

unzip -q "$zip" -d "$work/zip"
# F10, then H (72), then key 1: which one toggled shows in the state file after each.
printf 'frames 64\nrelease 121\nframes 2\nshow\nrelease 72\nframes 2\nshow\nrelease 1\nframes 2\nshow\n' > "$work/keys.scn"
scenario=$(winepath_of "$work/keys.scn")
run_under_wine cmd /c exit >/dev/null 2>&1 || true

shared_settings_files=(global.ini scripts/global.ini plugins/global.ini update/global.ini)
# The loader's name in a cell: dinput8, or the NAME of a cell called as-NAME-...
loader_name=dinput8
loader_of() { case $1 in as-*) local rest=${1#as-}; echo "${rest%%-*}" ;; *) echo dinput8 ;; esac; }
three=(Quorvantellisade.asi 'scripts\Quorvantellisade\Quorvantellisade.asi' 'plugins\old\Quorvantellisade.asi')

# The effective value of a setting by the rule: the last file whose [GlobalSets] holds the key
# as a number wins; a word reads 0; elsewhere in the file it is not read.
effective() {  # game key default
  local game=$1 key=$2 value=$3 file
  for file in "$loader_name.ini" "${shared_settings_files[@]}"; do
    [ -f "$game/$file" ] || continue
    local got
    got=$(tr -d '\r' < "$game/$file" | awk -v key="$key" '
      /^\[/ { inside = tolower($0) == "[globalsets]"; next }
      inside && index($0, "=") { k = substr($0, 1, index($0, "=") - 1); gsub(/[ \t]/, "", k)
        if (tolower(k) == tolower(key)) { v = substr($0, index($0, "=") + 1); gsub(/^[ \t]+/, "", v)
          print (v ~ /^[0-9]/) ? v + 0 : 0; exit } }')
    [ -z "$got" ] || value=$got
  done
  echo "$value"
}

# The copies the rule loads of the three, in its order.
foretold_copies() {  # game
  local plugins scripts_only recursive
  plugins=$(effective "$1" LoadPlugins 1) scripts_only=$(effective "$1" LoadFromScriptsOnly 0)
  recursive=$(effective "$1" LoadRecursively 1)
  [ "$plugins" != 0 ] || { echo "none"; return; }
  local out=()
  [ "$scripts_only" != 0 ] || out+=("${three[0]}")
  if [ "$recursive" != 0 ]; then out+=("${three[1]}" "${three[2]}"); fi
  [ ${#out[@]} -gt 0 ] && (IFS=,; echo "${out[*]}") || echo none
}

registered() {  # trace
  local list
  list=$(sed -n 's/^# registered at start-up: a script of //p' "$1" | paste -sd, -)
  echo "${list:-none}"
}

# The key that toggled, from line 1 of the state file after F10, H and key 1.
key_of() {  # trace
  case $(sed -n 's/.*state file line 1: //p' "$1" | tr '\n' ' ') in
    '"1" "1" "1" ') echo F10 ;;
    '"0" "1" "1" ') echo 72 ;;
    '"0" "0" "1" ') echo 1 ;;
    '"0" "0" "0" ' | '(no file) (no file) (no file) ') echo none ;;
    *) echo "other" ;;
  esac
}

# The checker's verdicts, wrapped lines joined.
verdicts_in() {  # game
  (cd "$1" && run_under_wine "$(winepath_of "$1/Quorvantellisade-check.exe")" </dev/null) |
    awk '/^[A-Z]/ { if (v) print v; v = $0; next } /^ / { sub(/^ +/, " "); v = v $0 } END { if (v) print v }' || true
}

install() {  # game
  mkdir -p "$1"
  cp -r "$work/zip/." "$1/"
  cp "$windows_dir/quorvantellisade-game.exe" "$1/RDR2.exe"
  cp "$windows_dir/loader/dinput8.dll" "$1/$loader_name.dll"
  cp "$windows_dir/ScriptHookRDR2.dll" "$1/"
}

# One cell: `make` prepares the game folder; the observed outcome must be `want`, and the
# checker's verdicts must hold `said` (a fixed text; "-" for none) and not `unsaid`.
cell() {  # name make want said unsaid
  local name=$1 make=$2 want=$3 said=$4 unsaid=$5 game=$work/cells/$1
  local loader_name
  loader_name=$(loader_of "$name")
  install "$game"
  (cd "$game" && eval "$make")
  # The checker first, on the folder as the player left it; then the game.
  local got verdicts problems=()
  # The checker always prints its header, and the game its scenario's line, before anything
  # else: a run with neither never started (Wine, on a machine busy with the other cells, now
  # and then fails a start), changed nothing, and runs once more, saying so.
  verdicts=$(verdicts_in "$game")
  if [ -z "$verdicts" ]; then
    echo "note  $name: the checker never started; run again" >&2
    verdicts=$(verdicts_in "$game")
  fi
  local start
  for start in first again; do
    (cd "$game" && WINEDLLOVERRIDES=$loader_name=n,b run_under_wine "$(winepath_of "$game/RDR2.exe")" --scenario "$scenario") \
      > "$game.trace" 2>&1 || true
    grep -q '^# scenario' "$game.trace" && break
    [ "$start" = again ] ||
      echo "note  $name: the game never started ($(tail -n 2 "$game.trace" | tr -d '\r' | tr '\n' ' ')); run again" >&2
  done
  got="$(registered "$game.trace") key $(key_of "$game.trace") state $(od -An -c "$game/Quorvantellisade/Quorvantellisade.dat" | tr -d ' \n')"
  # Backslashes (paths, and od's \r \n) are compared as slashes, so that only * is a pattern.
  [[ ${got//\\//} == ${want//\\//} ]] || problems+=("did: $got; the rule: $want")
  if [ "$said" != - ] && ! grep -qF -- "$said" <<<"$verdicts"; then problems+=("the checker did not say: $said"); fi
  if [ "$unsaid" != - ] && grep -qF -- "$unsaid" <<<"$verdicts"; then problems+=("the checker said: $unsaid"); fi
  if [ ${#problems[@]} -eq 0 ]; then echo "pass  $name: $got"; else
    echo "FAIL  $name: ${problems[*]}"
    echo "      the checker said: ${verdicts:-nothing}" | head -c 2000; echo
    echo "      the game's last lines:"; tail -n 6 "$game.trace" | tr -d '\r' | sed 's/^/        /'
  fi
}

as_well='loads scripts\Quorvantellisade\Quorvantellisade.asi and plugins\old\Quorvantellisade.asi as well'
copies='mkdir -p scripts/Quorvantellisade plugins/old && cp Quorvantellisade.asi scripts/Quorvantellisade/ && cp Quorvantellisade.asi plugins/old/'
cells=()
# update\: each layout with the root install.
cells+=("update-renamed-copy|mkdir update && cp Quorvantellisade.asi 'update/Quorvantellisade (1).asi'|Quorvantellisade.asi,update\\Quorvantellisade (1).asi key * state *|loads update\\Quorvantellisade (1).asi as well|-")
cells+=("update-same-name-copy|mkdir update && cp Quorvantellisade.asi update/|update\\Quorvantellisade.asi key F10 state 1\\r\\n|loads update\\Quorvantellisade.asi in place of Quorvantellisade.asi|as well")
cells+=("update-ini|mkdir -p update/Quorvantellisade && printf '[GENERAL]\\r\\nEQUIP_UNEQUIP_HOLSTER_KEY=72\\r\\n' > update/Quorvantellisade/Quorvantellisade.ini|Quorvantellisade.asi key 72 state 1\\r\\n|The key is 72|The key is 121")
cells+=("update-state-file|mkdir -p update/Quorvantellisade && printf '1\\r\\n' > update/Quorvantellisade/Quorvantellisade.dat|Quorvantellisade.asi key * state 1\\r\\n|Quorvantellisade.dat holds 0|-")
cells+=("update-global-ini|mkdir update && printf '[GlobalSets]\\r\\nLoadFromScriptsOnly=1\\r\\n' > update/global.ini|none key none state 0\\r\\n|update\\global.ini sets LoadFromScriptsOnly=1|-")
# The order: the folders below scripts\ before scripts\ itself; update\ before the folders below it.
cells+=("order-scripts|mkdir -p scripts/a && cp Quorvantellisade.asi scripts/ && cp Quorvantellisade.asi scripts/a/|Quorvantellisade.asi,scripts\\a\\Quorvantellisade.asi,scripts\\Quorvantellisade.asi key * state *|loads scripts\\a\\Quorvantellisade.asi and scripts\\Quorvantellisade.asi as well|-")
cells+=("order-update|mkdir -p update/a && cp Quorvantellisade.asi 'update/Quorvantellisade (1).asi' && cp Quorvantellisade.asi update/a/|Quorvantellisade.asi,update\\Quorvantellisade (1).asi,update\\a\\Quorvantellisade.asi key * state *|loads update\\Quorvantellisade (1).asi and update\\a\\Quorvantellisade.asi as well|-")
# Each setting in each file, four ways, beside three copies (the game folder, scripts\ and
# plugins\, each one folder below), so that every setting shows.
for setting in LoadPlugins=0 LoadFromScriptsOnly=1 LoadRecursively=0 DontLoadFromDllMain=0; do
  key=${setting%=*} value=${setting#*=}
  for file in dinput8.ini "${shared_settings_files[@]}"; do
    for form in number word outside none; do
      case $form in
        number) text="[GlobalSets]\\r\\n$key=$value\\r\\n" ;;
        word) text="[GlobalSets]\\r\\n$key=$([ "$value" = 0 ] && echo off || echo on)\\r\\n" ;;
        outside) text="[GlobalSets]\\r\\nOther=1\\r\\n[Other]\\r\\n$key=$value\\r\\n" ;;
        none) text="$key=$value\\r\\n" ;;
      esac
      cells+=("$key-$value-${file//\//-}-$form|$copies && mkdir -p \$(dirname $file) && printf '$text' > $file|rule|rule|rule")
    done
  done
done
# The loader under the other names it answers to: its own name's settings file counts, a
# dinput8.ini left beside it does not.
for name in winmm dsound; do
  for setting in LoadPlugins=0 LoadFromScriptsOnly=1; do
    for file in "$name.ini" dinput8.ini; do
      cells+=("as-$name-${setting%=*}-${file%.ini}|$copies && printf '[GlobalSets]\\r\\n$setting\\r\\n' > $file|rule|rule|rule")
    done
  done
done
# Two files disagreeing: the later one wins.
cells+=("disagree-dinput8-1-global-0|$copies && printf '[GlobalSets]\\r\\nLoadFromScriptsOnly=1\\r\\n' > dinput8.ini && printf '[GlobalSets]\\r\\nLoadFromScriptsOnly=0\\r\\n' > global.ini|rule|rule|rule")
cells+=("disagree-dinput8-0-global-1|$copies && printf '[GlobalSets]\\r\\nLoadFromScriptsOnly=0\\r\\n' > dinput8.ini && printf '[GlobalSets]\\r\\nLoadFromScriptsOnly=1\\r\\n' > global.ini|rule|rule|rule")
cells+=("disagree-scripts-0-update-1|$copies && printf '[GlobalSets]\\r\\nLoadRecursively=1\\r\\n' > scripts/global.ini && mkdir update && printf '[GlobalSets]\\r\\nLoadRecursively=0\\r\\n' > update/global.ini|rule|rule|rule")
cells+=("disagree-global-0-plugins-on|$copies && printf '[GlobalSets]\\r\\nLoadPlugins=0\\r\\n' > global.ini && printf '[GlobalSets]\\r\\nLoadPlugins=1\\r\\n' > plugins/global.ini|rule|rule|rule")

# A settings cell's expectations by the rule, from the folder as made.
rule_cell() {  # name make
  local name=$1 make=$2 game=$work/cells/$1
  local loader_name
  loader_name=$(loader_of "$name")
  install "$game"
  (cd "$game" && eval "$make")
  local copies_want plugins scripts_only said unsaid
  copies_want=$(foretold_copies "$game")
  plugins=$(effective "$game" LoadPlugins 1) scripts_only=$(effective "$game" LoadFromScriptsOnly 0)
  if [ "$plugins" = 0 ]; then said="sets LoadPlugins=0" unsaid=-
  elif [ "$scripts_only" != 0 ]; then said="sets LoadFromScriptsOnly=$scripts_only" unsaid=-
  elif [ "$copies_want" = "${three[0]}" ]; then said="Quorvantellisade.asi is in the game folder" unsaid="as well"
  else said=$as_well unsaid=-; fi
  rm -rf "$game"
  # With several copies the keys toggle the file back and forth: only the copies are judged.
  cell "$name" "$make" "$copies_want key * state *" "$said" "$unsaid"
}

jobs_at_once=$(nproc)
for entry in "${cells[@]}"; do
  IFS='|' read -r name make want said unsaid <<<"$entry"
  if [ "$want" = rule ]; then rule_cell "$name" "$make" > "$work/$name.result" &
  else cell "$name" "$make" "$want" "$said" "$unsaid" > "$work/$name.result" & fi
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_at_once" ]; do wait -n || true; done
done
wait
cat "$work"/*.result | LC_ALL=C sort -k2
passed=$(cat "$work"/*.result | grep -c '^pass' || true)
failed=$(cat "$work"/*.result | grep -c '^FAIL' || true)
echo "loader rules: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -eq ${#cells[@]} ]

#!/usr/bin/env bash
# Runs the install checker from the release zip under Wine in a table of prepared game
# folders, each the complete install with one thing wrong, and compares what it prints and
# its exit status with tests/checker/golden/CASE.txt; the state file must keep its bytes.
# Runs as an unprivileged user, because Wine run as root ignores read-only files and folders.
#
#   tests/shipped/checker_suite.sh ZIP [--update]   (--update rewrites the golden files)
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0 Quorvantellisade-VERSION.zip [--update]" 1 2 "--update" "$@"
root=$(cd "$(dirname "$0")/../.." && pwd)
zip=$1
update=
[ "${2:-}" != --update ] || update=1
[ -f "$zip" ] || { echo "$0: no zip at $zip" >&2; exit 2; }
golden=$root/tests/checker/golden
work_prefix=quorvantellisade-checker
source "$root/tests/shipped/wine_as_test_user.sh"

# The zip, copied where the test user can read it (the checkout may be in a folder that user
# cannot enter).
cp "$zip" "$work/package.zip"
[ "$(id -u)" -ne 0 ] || chown "$user" "$work/package.zip"
zip=$work/package.zip
# The checker reads what the script hook and the loader are, not only their names: each case
# gets a 64-bit DLL under each name (the stand-in script hook, our test loader).
cp "$root/build/windows/bench-package/ScriptHookRDR2.dll" "$work/hook.dll"
# A copy of a 64-bit DLL made 32-bit: its PE header's machine set to i386.
cat > "$work/as32.py" <<'PY'
import sys
path = sys.argv[1]
image = bytearray(open(path, "rb").read())
pe = int.from_bytes(image[0x3C:0x40], "little")
image[pe + 4:pe + 6] = b"\x4c\x01"
open(path, "wb").write(image)
PY
cp "$root/build/windows/loader/dinput8.dll" "$work/loader.dll"
[ "$(id -u)" -ne 0 ] || chown "$user" "$work/hook.dll" "$work/loader.dll" "$work/as32.py"

ini=Quorvantellisade/Quorvantellisade.ini
dat=Quorvantellisade/Quorvantellisade.dat
# Each case: the complete install (the zip, the game, the script hook, its loader and a log
# that names the plug-in), then what the case changes, run in the folder as the test user.
cases=(
  "complete|:"
  "not_game_folder|rm RDR2.exe"
  "no_script_hook|rm ScriptHookRDR2.dll"
  "no_loader|rm dinput8.dll"
  "other_loader_name|mv dinput8.dll version.dll"
  "asi_in_scripts|mkdir scripts && mv Quorvantellisade.asi scripts/"
  "asi_twice|mkdir plugins && cp Quorvantellisade.asi plugins/"
  "ini_missing|rm $ini"
  "ini_without_key|printf '[GENERAL]\r\nOTHER=1\r\n' > $ini"
  "ini_without_section|printf '[OTHER]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=121\r\n' > $ini"
  "key_F10|sed -i 's/=121/=F10/' $ini"
  "key_300|sed -i 's/=121/=300/' $ini"
  "key_255|sed -i 's/=121/=255/' $ini"
  "key_mouse|sed -i 's/=121/=1/' $ini"
  "key_unnamed|sed -i 's/=121/=7/' $ini"
  "key_the_game_uses|sed -i 's/=121/=9/' $ini"
  "state_missing|rm $dat"
  "state_empty|: > $dat"
  "state_bom|printf '\357\273\2770\r\n' > $dat"
  "state_no_number|printf 'on\r\n' > $dat"
  "state_worn|printf '1\r\n' > $dat"
  "state_read_only|chmod 444 $dat"
  "folder_refusing_new_files|chmod 555 Quorvantellisade"
  "folder_refusing_longer_number|printf '10\r\n' > $dat && chmod 555 Quorvantellisade"
  "state_two_lines|printf '0\nsecond line\n' > $dat"
  "state_stale_temporary_file|printf 'kept\r\n' > $dat.tmp && printf '0\n' > $dat"
  "state_link_at_temporary|printf 'mine\r\n' > ../outside-link.dat && ln -s \"\$PWD/../outside-link.dat\" $dat.tmp && printf '0\n' > $dat"
  "state_missing_link_at_temporary|printf '1\r\n' > ../outside-missing.dat && ln -s \"\$PWD/../outside-missing.dat\" $dat.tmp && rm $dat"
  "state_past_the_bound|printf '0\r\n%65534s' '' > $dat"
  "state_at_the_bound_lf|printf '0\n%65534s' '' > $dat"
  "state_hard_link|mkdir deployed && ln $dat deployed/state.dat && printf '0\n' > $dat"
  "state_symbolic_link|mkdir elsewhere && mv $dat elsewhere/ && ln -s \"\$PWD/elsewhere/Quorvantellisade.dat\" $dat"
  "state_shorter_number_hard_link|printf '10\r\n' > $dat && mkdir deployed && ln $dat deployed/state.dat"
  "game_folder_path_222_characters|:"
  "game_folder_named_in_cyrillic|:"
  "log_without_plugin|echo 'INIT: no plug-ins' > ScriptHookRDR2.log"
  "release_one_folder_too_deep|mkdir Quorvantellisade-1.0 && mv Quorvantellisade.asi Quorvantellisade-check.exe Quorvantellisade-README.txt Quorvantellisade LICENSE THIRD-PARTY-NOTICES.txt Quorvantellisade-1.0/"
  "script_hook_in_bin|mkdir bin && mv ScriptHookRDR2.dll dinput8.dll bin/"
  "asi_disabled|mv Quorvantellisade.asi Quorvantellisade.asi.disabled"
  "ini_at_root|mv $ini Quorvantellisade.ini"
  "ini_saved_as_txt|mv $ini $ini.txt"
  "state_saved_as_txt|mv $dat $dat.txt"
  "state_at_root|mv $dat Quorvantellisade.dat"
  "three_copies|mkdir -p scripts/Quorvantellisade plugins/old && cp Quorvantellisade.asi scripts/Quorvantellisade/ && cp Quorvantellisade.asi plugins/old/"
  "copy_in_update|mkdir update && cp Quorvantellisade.asi 'update/Quorvantellisade (1).asi'"
  "zip_in_scripts|mkdir scripts && mv Quorvantellisade.asi Quorvantellisade scripts/"
  "loader_scripts_only|mkdir scripts && printf '[GlobalSets]\r\nloadfromscriptsonly = 1\r\n' > scripts/global.ini"
  "loader_scripts_only_from_update|mkdir update && printf '[GlobalSets]\r\nLoadFromScriptsOnly=1\r\n' > update/global.ini"
  "loader_scripts_only_as_word|printf '[GlobalSets]\r\nLoadFromScriptsOnly=true\r\n' > global.ini"
  "loader_scripts_only_outside_section|printf '[Other]\r\nLoadFromScriptsOnly=1\r\n' > global.ini"
  "loader_later_file_wins|printf '[GlobalSets]\r\nLoadFromScriptsOnly=1\r\n' > dinput8.ini && printf '[GlobalSets]\r\nLoadFromScriptsOnly=0\r\n' > global.ini"
  "loader_plugins_off|printf '[GlobalSets]\r\nLoadPlugins=0\r\n' > global.ini"
  "loader_not_recursive_three_copies|mkdir -p scripts/Quorvantellisade plugins/old && cp Quorvantellisade.asi scripts/Quorvantellisade/ && cp Quorvantellisade.asi plugins/old/ && printf '[GlobalSets]\r\nLoadRecursively=0\r\n' > global.ini"
  "update_same_name_copy|mkdir update && cp Quorvantellisade.asi update/"
  "update_key_overridden|mkdir -p update/Quorvantellisade && printf '[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=72\r\n' > update/Quorvantellisade/Quorvantellisade.ini"
  "zip_in_update_folder|mkdir -p update/Quorvantellisade && mv Quorvantellisade.asi Quorvantellisade-check.exe Quorvantellisade-README.txt Quorvantellisade LICENSE THIRD-PARTY-NOTICES.txt update/Quorvantellisade/"
  "zip_in_scripts_beside_another_mod|mkdir scripts && printf 'x' > scripts/OtherMod.asi && mv Quorvantellisade.asi Quorvantellisade-check.exe Quorvantellisade-README.txt Quorvantellisade LICENSE THIRD-PARTY-NOTICES.txt scripts/"
  "asi_empty|: > Quorvantellisade.asi"
  "asi_cut_short|head -c 4096 Quorvantellisade.asi > cut && mv cut Quorvantellisade.asi"
  "asi_saved_web_page|printf '<!DOCTYPE html>\r\n<html><body>Download</body></html>\r\n' > Quorvantellisade.asi"
  "asi_32_bit|python3 $work/as32.py Quorvantellisade.asi"
  "asi_under_another_name|mv Quorvantellisade.asi Holster.asi"
  "asi_under_another_name_and_extracted_again|cp Quorvantellisade.asi Holster.asi"
  "asi_under_another_name_in_scripts|mkdir scripts && mv Quorvantellisade.asi scripts/Holster.asi"
  "hook_empty|: > ScriptHookRDR2.dll"
  "loader_empty|: > dinput8.dll"
  "loader_32_bit|python3 $work/as32.py dinput8.dll"
  "loader_as_winmm|mv dinput8.dll winmm.dll"
  "loader_as_winmm_plugins_off|mv dinput8.dll winmm.dll && printf '[GlobalSets]\r\nLoadPlugins=0\r\n' > winmm.ini"
  "loader_as_winmm_beside_dinput8_ini|mv dinput8.dll winmm.dll && printf '[GlobalSets]\r\nLoadPlugins=0\r\n' > dinput8.ini"
  "loader_as_dsound_scripts_only|mv dinput8.dll dsound.dll && printf '[GlobalSets]\r\nLoadFromScriptsOnly=1\r\n' > dsound.ini"
  "zip_in_scripts_state_at_root_too|mkdir -p scripts/Q && cp -r Quorvantellisade scripts/Q/ && mv Quorvantellisade.asi scripts/Q/"
  "zip_three_folders_down|mkdir -p a/b/c && mv Quorvantellisade.asi Quorvantellisade-check.exe Quorvantellisade-README.txt Quorvantellisade LICENSE THIRD-PARTY-NOTICES.txt a/b/c/"
  "log_unknown_game_version|printf '[12:00:01] INIT: Started\r\n[12:00:01] FATAL: Unknown game version, check http://dev-c.com for updates\r\n' > ScriptHookRDR2.log"
  "log_plugin_failed|printf 'INIT: Started\r\nINIT: Loading \"Quorvantellisade.asi\"\r\nERROR: \"Quorvantellisade.asi\" failed to load, exception 0xC0000005\r\n' > ScriptHookRDR2.log"
  "log_failed_before_last_start|printf 'INIT: Started\r\nFATAL: Unknown game version\r\nINIT: Started\r\nINIT: Loading \"Quorvantellisade.asi\"\r\n' > ScriptHookRDR2.log"
)

# Every file, link and folder of a folder: its name, its target, its modification time (a
# probe file made and deleted moves its folder's; to the microsecond, the finest Wine sets
# a time back to), its bytes.
files_of() {
  (cd "$1" && find . \( -type f -o -type l -o -type d \) -printf '%p|%l|%T@\n' | sort | while IFS='|' read -r name target time; do
    printf '%s %s %s %s\n' "$name" "$target" "${time%???}" "$([ -d "$name" ] || od -An -tx1 "$name" 2>/dev/null | tr -d ' \n')"
  done)
}

# One case in its own folder; what it printed and its exit status go to NAME.out.
check_case() {  # name change
  local folder=$work/$1 status
  # A game folder whose name Windows' ANSI code page cannot spell.
  [ "$1" != game_folder_named_in_cyrillic ] || folder=$work/$1-Игры
  # A game folder whose Windows path (Z: and the Unix path) is 222 characters long: the
  # settings file's full path is then 260, one too many for Windows' settings reader.
  if [ "$1" = game_folder_path_222_characters ]; then
    folder=$work/$1-$(printf "%$((222 - ${#work} - ${#1} - 4))s" "" | tr ' ' x)
  fi
  run mkdir "$folder"
  run unzip -q "$zip" -d "$folder"
  run sh -c "cd '$folder' && : > RDR2.exe && cp '$work/hook.dll' ScriptHookRDR2.dll && cp '$work/loader.dll' dinput8.dll &&
    printf 'INIT: Loading \"Quorvantellisade.asi\"\r\n' > ScriptHookRDR2.log && $2"
  local before
  before=$(files_of "$folder")
  # The zip extracted one folder too deep: the checker is started where it landed.
  local checker_folder=$folder
  [ "$1" != release_one_folder_too_deep ] || checker_folder=$folder/Quorvantellisade-1.0
  [ "$1" != zip_in_update_folder ] || checker_folder=$folder/update/Quorvantellisade
  [ "$1" != zip_in_scripts_beside_another_mod ] || checker_folder=$folder/scripts
  [ "$1" != zip_three_folders_down ] || checker_folder=$folder/a/b/c
  # A checker that printed nothing, not even its first line, never started: that is Wine failing
  # a start on a machine busy with the other suites, which changed nothing, and it runs once
  # more, saying so.
  local attempt
  for attempt in first again; do
    set +e
    (cd "$checker_folder" && run "$wine_binary" "$checker_folder/Quorvantellisade-check.exe" </dev/null 2>/dev/null) |
      tr -d '\r' > "$work/$1.out"
    status=${PIPESTATUS[0]}
    set -e
    [ -s "$work/$1.out" ] && break
    [ "$attempt" = again ] || echo "note  $1: the checker printed nothing, so it never started; run again" >&2
  done
  echo "exit status: $status" >> "$work/$1.out"
  # The checker changes nothing: every file keeps its name, bytes and time, every link its
  # target, every folder its time, and nothing is left beside them.
  if [ "$(files_of "$folder")" != "$before" ]; then
    diff <(echo "$before") <(files_of "$folder") | sed -n 's/^[<>] /changed: /p' >> "$work/$1.out"
  fi
}

# The prefix is made once, before the cases run side by side, a few at a time.
run "$wine_binary" cmd /c exit >/dev/null 2>&1 || true
jobs_at_once=$(nproc)
for entry in "${cases[@]}"; do
  check_case "${entry%%|*}" "${entry#*|}" &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_at_once" ]; do wait -n || true; done
done
wait

# A case's golden output is kept whole (CASE.txt), or, where the case is the complete install
# with something changed, as the lines in which it differs from complete.txt (CASE.diff, one
# line of context): whichever is shorter. Either way the whole output is compared.
expected_of() {  # NAME: the whole golden output of the case
  if [ -f "$golden/$1.diff" ]; then
    patch -s --fuzz=0 -o - "$golden/complete.txt" "$golden/$1.diff"
  else
    cat "$golden/$1.txt"
  fi
}
failed=0 passed=0
if [ -n "$update" ]; then
  cp "$work/complete.out" "$golden/complete.txt"
  for entry in "${cases[@]}"; do
    name=${entry%%|*}
    [ "$name" = complete ] && continue
    rm -f "$golden/$name.txt" "$golden/$name.diff"
    diff -U1 --label complete.txt --label "$name.txt" "$golden/complete.txt" "$work/$name.out" > "$work/$name.diff" || true
    if [ "$(wc -l < "$work/$name.diff")" -lt "$(wc -l < "$work/$name.out")" ]; then
      cp "$work/$name.diff" "$golden/$name.diff"
    else
      cp "$work/$name.out" "$golden/$name.txt"
    fi
  done
fi
for entry in "${cases[@]}"; do
  name=${entry%%|*}
  [ -n "$update" ] && continue
  if expected_of "$name" > "$work/$name.expected" 2> "$work/$name.patch" && cmp -s "$work/$name.out" "$work/$name.expected"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "checker, $name: differs from its golden output in tests/checker/golden/ (< played, > golden):"
    cat "$work/$name.patch"
    diff "$work/$name.out" "$work/$name.expected" || true
  fi
done
[ -z "$update" ] || { echo "checker: ${#cases[@]} golden files written"; exit 0; }
echo "checker: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

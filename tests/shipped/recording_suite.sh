#!/usr/bin/env bash
# The recording ScriptHookRDR2.dll, proved with the stand-in script hook in the real one's place
# (renamed ScriptHookRDR2.real.dll), under our ASI loader in the stand-in game, under Wine. For
# each plug-in (ours, both samples, and one that calls all 17 host functions): the game's trace with the recorder is the one without
# it (the recorder's own keyboard handler aside), and the recording, turned into a scenario by
# the native runner, replays on the native bench and under Wine with every call as recorded.
# A recording of the plug-in with its equip order swapped fails its replay against the plug-in
# as it is, at the first call that differs. Then the recorder's faults, each of which must
# leave the game as it was: no real hook, a recording it cannot make, its size cap.
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0 Quorvantellisade-VERSION.zip" 1 1 "" "$@"
root=$(cd "$(dirname "$0")/../.." && pwd)
zip=$(realpath "$1")
windows_dir=$root/build/windows
native_dir=$root/build/native
source "$root/scripts/wine_env.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}"/quorvantellisade-recording-XXXXXX)
trap '[ -n "${QUORVANTELLISADE_KEEP:-}" ] || rm -rf "$work"; wine_cleanup' EXIT
passed=0 failed=0
pass() { passed=$((passed + 1)); }
fail() { echo "recording: $*"; failed=$((failed + 1)); }

# The recorder itself: it exports the 17 host functions by their decorated names and nothing
# else, and needs no DLL but Windows' own.
recorder=$windows_dir/recorder/ScriptHookRDR2.dll
headers=$(x86_64-w64-mingw32-objdump -p "$recorder")
exported=$(awk '/\[Ordinal\/Name Pointer\] Table/ {on = 1; next} on && NF == 0 {on = 0} on {print $NF}' <<<"$headers" | sort)
listed=$(awk '!/^#/ && NF {print $2}' "$root/interface/host_functions.txt" | sort)
imports=$(awk '/DLL Name:/ {print $3}' <<<"$headers" | sort | tr '\n' ' ')
if [ "$(wc -l <<<"$exported")" -eq 17 ] && [ "$exported" = "$listed" ] && [ "$imports" = "KERNEL32.dll msvcrt.dll " ]; then pass
else fail "the recorder exports $(wc -l <<<"$exported") names (not the 17 of interface/host_functions.txt) or imports from $imports"; fi

# A game folder: the stand-in game, the loader and the plug-in's files; the script hook is
# the stand-in, or the recorder in its place with the stand-in renamed beside it.
game_folder() {  # FOLDER PLUGIN-LAYOUT with|without
  mkdir -p "$1"
  cp "$windows_dir/quorvantellisade-game.exe" "$1/RDR2.exe"
  cp "$windows_dir/loader/dinput8.dll" "$1/"
  plugin_files "$1" "$2"
  if [ "$3" = with ]; then
    cp "$windows_dir/ScriptHookRDR2.dll" "$1/ScriptHookRDR2.real.dll"
    cp "$windows_dir/recorder/ScriptHookRDR2.dll" "$1/"
  else
    cp "$windows_dir/ScriptHookRDR2.dll" "$1/"
  fi
}
plugin_files() {  # FOLDER LAYOUT: what a plug-in needs beside the game, and nothing of the game
  mkdir -p "$1"
  case $2 in
    holster) unzip -q "$zip" -d "$1" ;;
    swapped) unzip -q "$zip" -d "$1"; cp "$windows_dir/planted/Quorvantellisade.asi" "$1/" ;;
    position) cp "$windows_dir/PositionLog.asi" "$1/" ;;
    bounty) cp "$windows_dir/BountyBoard.asi" "$1/" ;;
    all) cp "$windows_dir/AllHostCalls.asi" "$1/" ;;
    two) unzip -q "$zip" -d "$1"; cp "$windows_dir/AllHostCalls.asi" "$1/" ;;
  esac
}
play_game() {  # FOLDER SCENARIO OPTION...: the trace on standard output, the game's status returned
  local folder=$1 scenario=$2 attempt status
  shift 2
  # A game that never printed its scenario's line never started (Wine failing a start on a
  # machine busy with the other suites): it runs once more, saying so on standard error.
  for attempt in first again; do
    status=0
    (cd "$folder" && WINEDLLOVERRIDES="dinput8=n,b" run_under_wine RDR2.exe "$@" --scenario "$(winepath_of "$scenario")") \
      > "$folder.played" || status=$?
    # (Status 2 with no scenario line is the game's own refusal: no stand-in host loaded.)
    { grep -q '^# scenario' "$folder.played" || [ "$status" -eq 2 ]; } && break
    [ "$attempt" = again ] || echo "note  $folder: the game never started; run again" >&2
  done
  cat "$folder.played"
  rm -f "$folder.played"
  return "$status"
}

# plug-in | layout | its .asi and native build | the scenario | the options of both runners
cells=(
  "holster|holster|Quorvantellisade|$root/tests/recording/holster_demo.scn|--world holster"
  "position_log|position|PositionLog|$root/sample/scenarios/position_log.scn|--world holster"
  "bounty_board|bounty|BountyBoard|$root/sample/bounty/scenarios/bounty_board.scn|--natives $root/sample/bounty/natives.json"
  "all_host_calls|all|AllHostCalls|$root/tests/recording/all_host_calls.scn|--world none"
)
for cell in "${cells[@]}"; do
  IFS='|' read -r name layout plugin scenario options <<< "$cell"
  read -r -a native_options <<< "$options"
  wine_options=("${native_options[@]}")
  [ "${wine_options[0]}" = --natives ] && wine_options[1]=$(winepath_of "${wine_options[1]}")
  dir=$work/$name
  game_folder "$dir/without" "$layout" without
  game_folder "$dir/with" "$layout" with
  without_status=0 with_status=0
  play_game "$dir/without" "$scenario" "${wine_options[@]}" > "$dir/without.trace" || without_status=$?
  play_game "$dir/with" "$scenario" "${wine_options[@]}" > "$dir/with.trace" || with_status=$?
  recording=$dir/with/ScriptHookRDR2.recording.txt
  # The one line the recorder adds to the game's trace: its own keyboard handler, named at start-up.
  grep -v '^# registered at start-up: a keyboard handler of ScriptHookRDR2.dll$' "$dir/with.trace" > "$dir/with.seen" || true
  if [ "$without_status" -ne 0 ] || [ "$with_status" -ne 0 ] || ! grep -q '^# passed' "$dir/without.trace"; then
    fail "$name: the game exited with $without_status without the recorder and $with_status with it"
    tail -5 "$dir/with.trace"
    continue
  elif ! diff -u --label "$name without the recorder" --label "$name with it" "$dir/without.trace" "$dir/with.seen" > "$dir/diff"; then
    fail "$name: the recorder changed what the game did:"; head -30 "$dir/diff"
  elif [ ! -s "$recording" ] || ! grep -q '^call ' "$recording" || [ "$(tail -1 "$recording")" != "# stopped: the game ended" ]; then
    fail "$name: no whole recording: $(head -c 300 "$recording" 2>/dev/null)"
  else
    pass
  fi
  # The replay, natively and under Wine, each in a folder holding the plug-in's files as the
  # recording began with them.
  status=0
  "$native_dir/quorvantellisade-sim" "${native_options[@]}" --from-recording "$recording" > "$dir/replay.scn" || status=$?
  calls=$(grep -c '^call ' "$recording" || true)
  expected=$(grep -c '^expect nth ' "$dir/replay.scn" || true)
  if [ "$status" -ne 0 ] || [ "$calls" -eq 0 ] || [ "$calls" -ne "$expected" ]; then
    fail "$name: the converter (status $status) made $expected call expectations of $calls recorded calls"
    continue
  fi
  pass
  plugin_files "$dir/native" "$layout"
  status=0
  "$native_dir/quorvantellisade-sim" --plugin "$native_dir/$plugin.so" --game-folder "$dir/native" "${native_options[@]}" \
    "$dir/replay.scn" > "$dir/native.trace" 2>/dev/null || status=$?
  if [ "$status" -eq 0 ] && grep -q '^# passed' "$dir/native.trace"; then pass
  else fail "$name: the native replay exited with $status:"; grep -m3 'FAILED' "$dir/native.trace" || tail -3 "$dir/native.trace"; fi
  plugin_files "$dir/wine" "$layout"
  status=0
  run_under_wine "$windows_dir/quorvantellisade-sim.exe" --plugin "$(winepath_of "$dir/wine/$plugin.asi")" \
    --game-folder "$(winepath_of "$dir/wine")" "${wine_options[@]}" "$(winepath_of "$dir/replay.scn")" > "$dir/wine.trace" || status=$?
  if [ "$status" -eq 0 ] && grep -q '^# passed' "$dir/wine.trace"; then pass
  else fail "$name: the replay under Wine exited with $status:"; grep -m3 'FAILED' "$dir/wine.trace" || tail -3 "$dir/wine.trace"; fi
done

# Two plug-ins in one recording: the converter asks which to replay, and each replays alone,
# natively, with the other's calls left out.
dir=$work/two
game_folder "$dir/with" two with
status=0
play_game "$dir/with" "$root/tests/recording/holster_demo.scn" > "$dir/with.trace" || status=$?
recording=$dir/with/ScriptHookRDR2.recording.txt
said=$("$native_dir/quorvantellisade-sim" --from-recording "$recording" 2>&1 >/dev/null) && asked=0 || asked=$?
if [ "$status" -ne 0 ] || [ "$asked" -ne 2 ] || [[ $said != *"several plug-ins"*"--module NAME"* ]]; then
  fail "two plug-ins: the game exited with $status, the converter without --module with $asked: $said"
else
  pass
fi
for pair in "Quorvantellisade.asi Quorvantellisade holster --world holster" "AllHostCalls.asi AllHostCalls all --world none"; do
  read -r module plugin layout option world <<< "$pair"
  status=0
  "$native_dir/quorvantellisade-sim" "$option" "$world" --from-recording "$recording" --module "$module" > "$dir/$plugin.scn" || status=$?
  plugin_files "$dir/$plugin" "$layout"
  [ "$status" -ne 0 ] || "$native_dir/quorvantellisade-sim" --plugin "$native_dir/$plugin.so" --game-folder "$dir/$plugin" \
    "$option" "$world" "$dir/$plugin.scn" > "$dir/$plugin.trace" 2>/dev/null || status=$?
  if [ "$status" -eq 0 ] && grep -q '^# passed' "$dir/$plugin.trace" && grep -q '^expect nth ' "$dir/$plugin.scn"; then pass
  else fail "two plug-ins: $module's replay exited with $status:"; grep -m3 'FAILED' "$dir/$plugin.trace" 2>/dev/null || true; fi
done

# The planted fault: recorded with the equip order swapped, replayed against the plug-in as it
# is. The replay ends at the first call that differs: the equip frame's first piece.
dir=$work/swapped
game_folder "$dir/with" swapped with
status=0
play_game "$dir/with" "$root/tests/recording/holster_demo.scn" --world holster > "$dir/with.trace" || status=$?
"$native_dir/quorvantellisade-sim" --world holster --from-recording "$dir/with/ScriptHookRDR2.recording.txt" > "$dir/replay.scn"
plugin_files "$dir/native" holster
status=0
"$native_dir/quorvantellisade-sim" --plugin "$native_dir/Quorvantellisade.so" --game-folder "$dir/native" --world holster \
  "$dir/replay.scn" > "$dir/native.trace" 2>/dev/null || status=$?
failures=$(grep -c 'FAILED at line' "$dir/native.trace" || true)
if [ "$status" -eq 1 ] && [ "$failures" -eq 1 ] && grep -q '^# stopped at the first failed expectation' "$dir/native.trace" &&
   grep -q 'FAILED at line [0-9]*: call 4 of the step, in frame 65: expected 0xBC6DF00D7A4A6819(=0x1, =0x2A7EF979, .*found applyOutfitAssets(1, 0x527BDCF0, ' "$dir/native.trace"; then
  pass
else
  fail "the swapped equip order's replay (status $status, $failures failures) did not stop at the first differing call:"
  grep -m3 'FAILED' "$dir/native.trace" || tail -3 "$dir/native.trace"
fi

# The recorder's faults: each leaves the game's trace as it is without the recorder, and its
# log says what happened. (The plug-in toggles; the trace is compared as above.)
baseline=$work/holster/without.trace
fault_cell() {  # NAME SETTINGS EXPECTED-LOG-TEXT [same|no-game]
  local name=$1 settings=$2 said=$3 outcome=${4:-same} dir=$work/fault-$1 status=0
  game_folder "$dir" holster with
  printf '%b' "$settings" > "$dir/ScriptHookRDR2.recorder.ini"
  [ "$name" != unwritable ] || mkdir "$dir/ScriptHookRDR2.recording.txt"
  play_game "$dir" "$root/tests/recording/holster_demo.scn" --world holster > "$dir/trace" || status=$?
  grep -v '^# registered at start-up: a keyboard handler of ScriptHookRDR2.dll$' "$dir/trace" > "$dir/seen" || true
  log=$(tr -d '\r' < "$dir/ScriptHookRDR2.recorder.log" 2>/dev/null || true)
  if [[ $log != *"$said"* ]]; then fail "$name: the recorder's log does not say \"$said\": $log"; return; fi
  if [ "$outcome" = same ] && { [ "$status" -ne 0 ] || ! diff -q "$baseline" "$dir/seen" >/dev/null; }; then
    fail "$name: the game did otherwise with the recorder at fault (status $status)"; diff "$baseline" "$dir/seen" | head -10; return
  fi
  if [ "$outcome" = no-game ] && [ "$status" -ne 2 ]; then fail "$name: status $status, not the stand-in game's 2"; return; fi
  pass
}
fault_cell unwritable "" "could not be made"
fault_cell cap '[Recorder]\r\nMaxKilobytes=4\r\n' "recording stopped: the recording reached its cap (MaxKilobytes)"
fault_cell path_setting '[Recorder]\r\nRecording=..\\\\elsewhere.txt\r\n' "Recording must name a file beside the recorder"
fault_cell no_real_hook '[Recorder]\r\nRealHook=Missing.dll\r\n' "the real script hook Missing.dll could not be loaded" no-game
# Links at the recording's and the log's names, to files outside the game folder (another
# user may have made them): the recorder writes through neither and takes neither away; it
# records nothing, and the game goes on as without it. With only the recording's name a link,
# its log says why.
for links in both recording; do
  dir=$work/links-$links
  game_folder "$dir" holster with
  printf 'not the recorder%s\n' "'s" > "$dir.outside"
  cp "$dir.outside" "$dir.outside-log"
  cp "$dir.outside" "$dir.before"
  ln -s "$dir.outside" "$dir/ScriptHookRDR2.recording.txt"
  [ "$links" = recording ] || ln -s "$dir.outside-log" "$dir/ScriptHookRDR2.recorder.log"
  status=0
  play_game "$dir" "$root/tests/recording/holster_demo.scn" --world holster > "$dir.trace" || status=$?
  grep -v '^# registered at start-up: a keyboard handler of ScriptHookRDR2.dll$' "$dir.trace" > "$dir.seen" || true
  log=$(tr -d '\r' < "$dir/ScriptHookRDR2.recorder.log" 2>/dev/null || true)
  if [ "$status" -eq 0 ] && diff -q "$baseline" "$dir.seen" >/dev/null && cmp -s "$dir.outside" "$dir.before" &&
     cmp -s "$dir.outside-log" "$dir.before" && [ -L "$dir/ScriptHookRDR2.recording.txt" ] &&
     { [ "$links" = recording ] || [ -L "$dir/ScriptHookRDR2.recorder.log" ]; } &&
     { [ "$links" = both ] || [[ $log == *"is not a recording of the recorder's own"* ]]; }; then
    pass
  else
    fail "links at the recorder's names ($links): status $status, or the game did otherwise, a file outside was written, a link taken away, or the log is silent: $log"
  fi
done

# A second start in the same folder (the state file as the first left it, so the plug-in does
# otherwise) replaces the recording with a whole one of its own: one header, a call line for
# each call the game's trace shows, and its end.
dir=$work/holster/with
play_game "$dir" "$root/tests/recording/holster_demo.scn" --world holster > "$dir.again" || true
recording=$dir/ScriptHookRDR2.recording.txt
calls=$(grep -cE '^  [A-Za-z_:0-9]+\(' "$dir.again" || true)
if [ "$(grep -c '^# Quorvantellisade recording 1' "$recording")" -eq 1 ] && [ "$calls" -gt 0 ] &&
   [ "$(grep -c '^call ' "$recording")" -eq "$calls" ] && [ "$(tail -1 "$recording")" = "# stopped: the game ended" ]; then
  pass
else
  fail "a second start did not replace the recording with a whole one of its own ($calls calls in the game's trace)"
fi

cap_file=$work/fault-cap/ScriptHookRDR2.recording.txt
size=$(stat -c %s "$cap_file" 2>/dev/null || echo 0)
if [ "$size" -gt 0 ] && [ "$size" -le $((4 * 1024 + 200)) ] && tail -1 "$cap_file" | grep -q '^# stopped: the recording reached its cap'; then pass
else fail "the capped recording holds $size bytes, or does not end by saying why"; fi

echo "recording: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

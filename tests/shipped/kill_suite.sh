#!/usr/bin/env bash
# Kills the real .asi at random moments of its toggling, under Wine, and checks after every
# kill that the state file holds its old or its new content: never empty, never torn. Each
# condition is a folder of its own: plain; the file held open by another process sharing
# reading and writing; the folder refusing new files; a folder at the temporary file's name.
# Kills by TerminateProcess (tests/windows/kill_harness.cpp) and by a Unix kill -9 of the Wine
# process. Runs as an unprivileged user, because Wine run as root ignores read-only folders.
#
#   tests/shipped/kill_suite.sh [KILLS]      (default 200 per condition)
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0 [KILLS]   kill the real .asi mid-toggle under Wine, KILLS times per condition (default 200)" 0 1 "" "$@"
root=$(cd "$(dirname "$0")/../.." && pwd)
win=$root/build/windows
kills=${1:-200}
case $kills in ''|*[!0-9]*) echo "usage: $0 [KILLS]" >&2; exit 2 ;; esac
work_prefix=quorvantellisade-kill
source "$root/tests/shipped/wine_as_test_user.sh"

# The programs, copied where the unprivileged user can read them (the checkout may be in a
# folder that user cannot enter).
mkdir -p "$work/bin" "$work/tmp"
for f in Quorvantellisade.asi ScriptHookRDR2.dll quorvantellisade-sim.exe quorvantellisade-killtest.exe; do
  cp "$win/$f" "$work/bin/"
done
cp "$root/tests/kill/toggle_forever.scn" "$work/bin/"
[ "$(id -u)" -ne 0 ] || chown -R "$user" "$work/bin" "$work/tmp"
runner=$(winpath "$work/bin/quorvantellisade-sim.exe")
plugin=$(winpath "$work/bin/Quorvantellisade.asi")
scenario=$(winpath "$work/bin/toggle_forever.scn")

# A game folder of its own (NAME) for one condition, with the state file in place.
game_folder() {  # name condition
  local folder=$work/game-$1
  run mkdir -p "$folder/Quorvantellisade"
  run sh -c "printf '0\r\nsecond line\r\nthird line\r\n' > '$folder/Quorvantellisade/Quorvantellisade.dat'"
  if [ "$2" = refusing ]; then run chmod 555 "$folder/Quorvantellisade"; fi
  printf '%s' "$folder"
}

status=0
terminate() {  # condition kills [--big]; its summary goes to a file of its own
  local folder
  folder=$(game_folder "$1${3:-}" "$1")
  run "$wine_binary" "$work/bin/quorvantellisade-killtest.exe" --runner "$runner" --plugin "$plugin" \
    --scenario "$scenario" --folder "$(winpath "$folder")" --condition "$1" --kills "$2" ${3:-} \
    2>/dev/null | tr -d '\r' > "$work/summary-$1${3:-}"
  return "${PIPESTATUS[0]}"
}
# The first run makes the Wine prefix, alone; then two conditions at a time, one per core,
# each in a folder of its own.
terminate plain "$kills" || status=1
pids=()
terminate held "$kills" & pids+=($!)
terminate refusing "$kills" & pids+=($!)
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
pids=()
terminate stale-folder "$kills" & pids+=($!)
terminate refusing $(( (kills + 1) / 2 )) --big & pids+=($!)
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for summary in plain held refusing stale-folder refusing--big; do
  if [ -s "$work/summary-$summary" ]; then cat "$work/summary-$summary"
  else echo "TerminateProcess, $summary: the harness printed nothing"; status=1; fi
done

# kill -9 from the Unix side, in the folder refusing new files: the process dies without
# Windows knowing, wherever it is.
folder=$(game_folder kill9 refusing)
state=$folder/Quorvantellisade/Quorvantellisade.dat
unequipped=$(printf '0\r\nsecond line\r\nthird line\r\n' | od -An -tx1 | tr -d ' \n')
equipped=$(printf '1\r\nsecond line\r\nthird line\r\n' | od -An -tx1 | tr -d ' \n')
bad=0 changed=0 last=$unequipped
for ((k = 0; k < kills; ++k)); do
  run "$wine_binary" "$work/bin/quorvantellisade-sim.exe" --plugin "$plugin" --game-folder "$(winpath "$folder")" \
    "$scenario" >/dev/null 2>&1 &
  sleep "0.$(( RANDOM % 25 + 5 ))"
  # runuser starts the Wine process as its child; the Wine process is what dies.
  # Only this run's process: the folder's name is unique to the run.
  pkill -9 -f "quorvantellisade-sim.exe.*$(basename "$work").game-kill9" 2>/dev/null || true
  wait 2>/dev/null || true
  now=$(od -An -tx1 "$state" 2>/dev/null | tr -d ' \n')
  if [ "$now" != "$unequipped" ] && [ "$now" != "$equipped" ]; then
    bad=$((bad + 1))
    echo "after kill -9 $k the file holds: $now"
  fi
  [ "$now" != "$last" ] && changed=$((changed + 1))
  last=$now
done
echo "kill -9, refusing folder: $kills kills, the file changed between $changed of them; $bad empty or torn"
# How many kills found the file changed is the machine's timing: reported, never judged.
[ "$bad" -eq 0 ] || status=1
# Each kill is a case: passed when the file held its old or its new content after it.
read -r all broken < <(cat "$work"/summary-* | awk -v k="$kills" -v b="$bad" '
  match($0, /: [0-9]+ kills,/) { n = substr($0, RSTART + 2) + 0; all += n }
  match($0, /; [0-9]+ empty, [0-9]+ torn/) { split(substr($0, RSTART + 2), w, " "); broken += w[1] + w[3] }
  END { print all + k, broken + b }')
echo "kill suite: $((all - broken)) passed, $broken failed"
exit "$status"

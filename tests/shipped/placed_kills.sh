#!/usr/bin/env bash
# Kills placed, not timed: the process ends at the k-th file call of a toggle's write, for
# every k the write makes, on every route (one byte in place; a new file put in place; one
# write in place where the folder refuses new files), natively and with the real .asi under
# Wine as an unprivileged user. After each kill the state file holds its old content or the
# new (where it goes in place shorter and the kill falls between the write and the cut to
# length, the new followed by the old one's tail: line 1 reads as the old value or the new),
# and the next toggle, unkilled, works and leaves nothing beside it. Nothing here depends on
# timing.
#
#   tests/shipped/placed_kills.sh
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0   kill a toggle's write at each of its file calls, natively and under Wine" 0 0 "" "$@"
root=$(cd "$(dirname "$0")/../.." && pwd)
work_prefix=quorvantellisade-placed
source "$root/tests/shipped/wine_as_test_user.sh"

mkdir -p "$work/bin"
cp "$root/build/windows/Quorvantellisade.asi" "$root/build/windows/ScriptHookRDR2.dll" \
  "$root/build/windows/quorvantellisade-sim.exe" "$root/build/native/quorvantellisade-sim" \
  "$root/build/native/Quorvantellisade.so" "$work/bin/"
[ "$(id -u)" -ne 0 ] || chown -R "$user" "$work/bin"
# Each form: its bytes (printf), the new content, and what a write in place leaves before
# its cut to length: the new content, then the old one's tail.
forms=(
  "crlf|0\r\nsecond\r\n|1\r\nsecond\r\n|1\r\nsecond\r\n"
  "lf|0\nsecond\n|1\r\nsecond\r\n|1\r\nsecond\r\n"
  "minus-1|-1\r\nsecond\r\n|0\r\nsecond\r\n|0\r\nsecond\r\n\n"
)
conditions=(plain refusing)
hex() { printf -- "$1" | od -An -tx1 | tr -d ' \n'; }
passed=0 failed=0 kills=0

# One toggle in `game`, killed at the k-th file call after the plug-in has started (0: not
# killed). Prints "killed" when the kill landed.
toggle() {  # build game k
  local build=$1 game=$2 k=$3 scenario
  scenario=$game/../toggle-$k.scn
  {
    echo "load"
    echo "frames 64"
    [ "$k" -eq 0 ] || echo "kill-at $k"
    echo "release 1"
    echo "frames 2"
  } | run sh -c "cat > '$scenario'"
  if [ "$build" = native ]; then
    (cd "$game" && run "$work/bin/quorvantellisade-sim" --plugin "$work/bin/Quorvantellisade.so" \
      --game-folder . "$scenario" 2>/dev/null || true) | grep -q 'killed before' && echo killed
  else
    (cd "$game" && run "$wine_binary" "$(winpath "$work/bin/quorvantellisade-sim.exe")" \
      --plugin "$(winpath "$work/bin/Quorvantellisade.asi")" --game-folder . "$(winpath "$scenario")" \
      2>/dev/null || true) | grep -q 'killed before' && echo killed
  fi
  return 0
}

for build in native wine; do
  for condition in "${conditions[@]}"; do
    for entry in "${forms[@]}"; do
      IFS='|' read -r name bytes new uncut <<<"$entry"
      cell=$work/cells/$build-$condition-$name
      game=$cell/game
      dat=$game/Quorvantellisade/Quorvantellisade.dat
      problems=()
      k=1
      while :; do
        run mkdir -p "$game/Quorvantellisade"
        run chmod 755 "$game/Quorvantellisade"
        run rm -f "$dat" "$dat.tmp"
        run sh -c "printf -- '$bytes' > '$dat'"
        [ "$condition" != refusing ] || run chmod 555 "$game/Quorvantellisade"
        landed=$(toggle "$build" "$game" "$k")
        now=$(od -An -tx1 "$dat" 2>/dev/null | tr -d ' \n' || true)
        [ -e "$dat" ] || now=missing
        if [ "$now" != "$(hex "$bytes")" ] && [ "$now" != "$(hex "$new")" ] && [ "$now" != "$(hex "$uncut")" ]; then
          problems+=("killed at file call $k: $now")
        fi
        # The next toggle, unkilled, goes through and leaves nothing beside the file.
        toggle "$build" "$game" 0 >/dev/null
        after=$(od -An -tx1 "$dat" 2>/dev/null | tr -d ' \n' || true)
        if [ "$after" = "$now" ] || [ -e "$dat.tmp" ]; then
          problems+=("after the kill at file call $k the next toggle did not go through cleanly")
        fi
        # Past the write's last file call the kill no longer lands: the toggle ran whole.
        [ -n "$landed" ] || break
        kills=$((kills + 1))
        k=$((k + 1))
        if [ "$k" -gt 40 ]; then problems+=("more than 40 file calls"); break; fi
      done
      if [ ${#problems[@]} -eq 0 ]; then
        passed=$((passed + 1))
        echo "ok       $build, $condition, $name: killed at each of the write's $((k - 1)) file calls"
      else
        failed=$((failed + 1))
        echo "FAILED   $build, $condition, $name: ${problems[*]}"
      fi
    done
  done
done
echo "placed kills: $passed passed, $failed failed ($kills kills)"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# What a process kill cannot do to the state file, done to the real .asi under Wine as an
# unprivileged user, each case with the install checker's verdict beside the plug-in's deed:
#   - a file of mode 600, and one of another user in a group-shared folder (2775, 664): a
#     toggle keeps owner, mode and inode, and the other user's next toggle still works;
#   - a device, a FIFO or a folder at the name: no frame waits on it, the plug-in waits
#     with its error line, and the checker names what is there;
#   - the file missing beside its own temporary file (a crash in a two-step rename): put
#     back from a whole one, silently; a torn one, or a link there to a whole file
#     elsewhere, is left as it is;
#   - power lost right after a rewrite through a temporary file: loop-mounted ext4 and XFS
#     shut down without flushing their logs, remounted; the new content is there.
# The other user and the mounts need root; without root those cases are counted skipped.
#
#   tests/shipped/state_hazards.sh
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0   the state file's hazards beyond a kill, with the real .asi under Wine" 0 0 "" "$@"
root=$(cd "$(dirname "$0")/../.." && pwd)
win=$root/build/windows
work_prefix=quorvantellisade-hazards
source "$root/tests/shipped/wine_as_test_user.sh"
mounts=()
unmount_all() {
  for m in "${mounts[@]}"; do umount -l "$m" 2>/dev/null || true; done
  if [ -n "${other:-}" ]; then
    other_run wineserver -k >/dev/null 2>&1 || true
  fi
  cleanup
}
trap unmount_all EXIT

mkdir -p "$work/bin"
cp "$win/Quorvantellisade.asi" "$win/ScriptHookRDR2.dll" "$win/quorvantellisade-sim.exe" \
  "$win/Quorvantellisade-check.exe" "$root/tests/kill/toggle_once.scn" "$work/bin/"
[ "$(id -u)" -ne 0 ] || chown -R "$user" "$work/bin"
runner=$(winpath "$work/bin/quorvantellisade-sim.exe")
plugin=$(winpath "$work/bin/Quorvantellisade.asi")
scenario=$(winpath "$work/bin/toggle_once.scn")
passed=0 failed=0 skipped=0
pass() { passed=$((passed + 1)); echo "ok       $1"; }
fail() { failed=$((failed + 1)); echo "FAILED   $1: $2"; }
skip() { skipped=$((skipped + 1)); echo "skipped  $1 ($2)"; }

# A game folder of the case's own with the checker beside it. Prints the folder.
game_for() {
  local game=$work/cases/$1
  run mkdir -p "$game/Quorvantellisade"
  run cp "$work/bin/Quorvantellisade-check.exe" "$game/"
  run touch "$game/RDR2.exe"  # a game folder, as the checker wants
  printf '%s' "$game"
}
# The checker's lines about the state file, wrapped lines joined.
verdicts_in() {  # game [runner...]
  local game=$1
  shift
  (cd "$game" && "$@" "$wine_binary" "$(winpath "$game/Quorvantellisade-check.exe")" </dev/null 2>/dev/null) |
    tr -d '\r' | awk '/^[A-Z]/ { if (v) print v; v = $0; next } /^ / { sub(/^ +/, " "); v = v $0 } END { if (v) print v }' |
    grep 'Quorvantellisade.dat' || true
}
# One toggle by the stand-in host, bounded so that a frame that never ends fails the case
# instead of the run. Prints the trace; the status is the runner's (124: it hung).
toggle_in() {  # game [runner...]
  local game=$1
  shift
  (cd "$game" && "$@" timeout 120 "$wine_binary" "$runner" --plugin "$plugin" --game-folder . "$scenario" 2>/dev/null) |
    tr -d '\r'
  return "${PIPESTATUS[0]}"
}
as_test_user() { "${as_user[@]}" env HOME="$work" TMPDIR="$work/tmp" WINEPREFIX="$work/prefix" WINEDEBUG=-all "$@"; }
identity() { stat -c '%U %a %i' "$1"; }

# 1. The file's identity through a rewrite (LF line ends, so the toggle cannot go one byte
# in place).
game=$(game_for mode-600)
dat=$game/Quorvantellisade/Quorvantellisade.dat
run sh -c "printf '0\nsecond\n' > '$dat' && chmod 600 '$dat'"
before=$(identity "$dat")
said=$(verdicts_in "$game" as_test_user)
trace=$(toggle_in "$game" as_test_user || true)
if [ "$(identity "$dat")" != "$before" ]; then fail "mode 600" "$before became $(identity "$dat")"
elif [ "$(od -An -c "$dat" | tr -d ' \n')" != '1\r\nsecond\r\n' ]; then fail "mode 600" "the toggle was not written"
elif ! grep -q 'rewrites it in place' <<<"$said"; then fail "mode 600" "the checker said: $said"
else pass "mode 600: owner, mode and inode kept, the checker foretold the write in place"; fi

if [ "$(id -u)" -ne 0 ]; then
  skip "another user's file in a shared folder" "needs root for a second user"
else
  other=$other_user
  make_other_user
  # The other user reaches the game folder and the programs, as a second player would.
  chmod 755 "$work"
  mkdir -p "$work/other/tmp"
  chown -R "$other" "$work/other"
  other_run() { runuser -u "$other" -- env HOME="$work/other" TMPDIR="$work/other/tmp" WINEPREFIX="$work/other/prefix" WINEDEBUG=-all "$@"; }
  group=$(id -gn "$user")
  game=$(game_for shared)
  dat=$game/Quorvantellisade/Quorvantellisade.dat
  chgrp "$group" "$game/Quorvantellisade" && chmod 2775 "$game/Quorvantellisade"
  chmod 755 "$game"
  printf '0\nsecond\n' > "$dat"
  chown "$other:$group" "$dat" && chmod 664 "$dat"
  before=$(identity "$dat")
  said=$(verdicts_in "$game" as_test_user)
  toggle_in "$game" as_test_user >/dev/null || true
  after=$(identity "$dat")
  # The other user toggles back: their own file, still theirs to write.
  trace=$(toggle_in "$game" other_run || true)
  if [ "$after" != "$before" ]; then fail "another user's file" "$before became $after"
  elif grep -q 'Error:' <<<"$trace"; then fail "another user's file" "its owner's next toggle: $(grep Error: <<<"$trace" | head -1)"
  elif [ "$(od -An -c "$dat" | tr -d ' \n')" != '0\r\nsecond\r\n' ]; then fail "another user's file" "the toggles were not both written: $(od -An -c "$dat" | tr -d ' \n') $(tail -3 <<<"$trace" | tr '\n' ' ')"
  elif ! grep -q 'another user owns the file' <<<"$said"; then fail "another user's file" "the checker said: $said"
  else pass "another user's file in a 2775 folder: owner, mode and inode kept, its owner toggles next"; fi
fi

# 2. Something other than a file at the name.
for thing in device:/dev/zero device:/dev/urandom fifo folder; do
  game=$(game_for "thing-${thing//[:\/]/-}")
  dat=$game/Quorvantellisade/Quorvantellisade.dat
  case $thing in
    device:*) run ln -s "${thing#device:}" "$dat"; named="a device" ;;
    fifo) run mkfifo "$dat"; named="a pipe (FIFO)" ;;
    folder) run mkdir "$dat"; named="a folder" ;;
  esac
  said=$(verdicts_in "$game" as_test_user)
  status=0
  trace=$(toggle_in "$game" as_test_user) || status=$?
  if [ "$status" -eq 124 ]; then fail "$thing at the name" "the game hung"
  elif ! grep -q 'stderr: Error: Unable to open file for reading.' <<<"$trace"; then fail "$thing at the name" "no error line"
  elif ! grep -q "is $named, not a file" <<<"$said"; then fail "$thing at the name" "the checker said: $said"
  else pass "$thing at the name: no frame waits on it, the plug-in waits, the checker names it"; fi
done

# 3. The state file missing beside its temporary file: a whole one of the writer's own is put
# back silently; a torn one, or a link there to a whole file elsewhere, is left as it is.
for left in whole torn link; do
  game=$(game_for "left-$left")
  dat=$game/Quorvantellisade/Quorvantellisade.dat
  outside=$(dirname "$game")/outside-$left.dat
  case $left in
    whole) run sh -c "printf '1\r\nsecond\r\n' > '$dat.tmp'" ;;
    torn) run sh -c "printf '1\r\nsec' > '$dat.tmp'" ;;
    link) run sh -c "printf '1\r\nmine\r\n' > '$outside' && ln -s '$outside' '$dat.tmp'" ;;
  esac
  said=$(verdicts_in "$game" as_test_user)
  trace=$(toggle_in "$game" as_test_user || true)
  # The error stream carries the state file's error lines and nothing else.
  others=$(grep 'stderr: ' <<<"$trace" | grep -vc 'stderr: Error: ' || true)
  if [ "$others" != 0 ]; then fail "a $left temporary file" "other lines on the error stream: $(grep 'stderr: ' <<<"$trace" | grep -v 'stderr: Error: ' | head -1)"
  elif [ "$left" = whole ]; then
    if [ -e "$dat.tmp" ] || [ "$(od -An -c "$dat" | tr -d ' \n')" != '0\r\nsecond\r\n' ]; then fail "a whole temporary file" "not put back and toggled"
    elif ! grep -q 'puts it back when the game starts' <<<"$said"; then fail "a whole temporary file" "the checker said: $said"
    else pass "a whole temporary file beside no state file: put back silently, toggled"; fi
  elif [ "$left" = torn ]; then
    if [ -e "$dat" ] || [ "$(cat "$dat.tmp")" != "$(printf '1\r\nsec')" ]; then fail "a torn temporary file" "it was touched"
    elif ! grep -q 'stderr: Error: Unable to open file for reading.' <<<"$trace"; then fail "a torn temporary file" "no error line"
    elif ! grep -q 'is missing' <<<"$said"; then fail "a torn temporary file" "the checker said: $said"
    else pass "a torn temporary file beside no state file: left, the plug-in waits"; fi
  else
    if [ -e "$dat" ] || [ ! -L "$dat.tmp" ] || [ "$(od -An -c "$outside" | tr -d ' \n')" != '1\r\nmine\r\n' ]; then
      fail "a link at the temporary name to a whole file elsewhere" "it was moved or touched: $(ls -l "$(dirname "$dat")" | tr '\n' ' ')"
    elif ! grep -q 'stderr: Error: Unable to open file for reading.' <<<"$trace"; then fail "a link at the temporary name" "no error line"
    elif ! grep -q 'no file of the plug-in' <<<"$said"; then fail "a link at the temporary name" "the checker said: $said"
    else pass "a link at the temporary name to a whole file elsewhere, no state file: the file stays where it is, the plug-in waits"; fi
  fi
done

# 4. Power lost right after a rewrite through a temporary file. ext4 commits its journal
# only when told to (commit=600), XFS within 30 s: without a flush of the folder the rename
# is lost at the shutdown, which drops whatever the log has not written.
for fs in ext4 xfs; do
  if [ "$(id -u)" -ne 0 ]; then skip "power loss on $fs" "needs root for a loop mount"; continue; fi
  if ! command -v "mkfs.$fs" >/dev/null || ! grep -qw "$fs" /proc/filesystems; then skip "power loss on $fs" "no $fs here"; continue; fi
  image=$work/$fs.img mount_at=$work/mount-$fs
  truncate -s 320M "$image"
  case $fs in ext4) mkfs.ext4 -q "$image"; options=loop,commit=600 ;; xfs) mkfs.xfs -q "$image"; options=loop ;; esac
  mkdir -p "$mount_at"
  if ! mount -o "$options" "$image" "$mount_at" 2>/dev/null; then
    skip "power loss on $fs" "this machine refuses a loop mount"
    rm -f "$image"
    continue
  fi
  mounts+=("$mount_at")
  mkdir -p "$mount_at/game/Quorvantellisade"
  printf '0\nsecond\n' > "$mount_at/game/Quorvantellisade/Quorvantellisade.dat"
  chown -R "$user" "$mount_at/game"
  sync -f "$mount_at"
  toggle_in "$mount_at/game" as_test_user >/dev/null || true
  xfs_io -x -c shutdown "$mount_at"
  umount "$mount_at"
  mount -o loop "$image" "$mount_at"
  dat=$mount_at/game/Quorvantellisade/Quorvantellisade.dat
  if [ -e "$dat.tmp" ] || [ "$(od -An -c "$dat" | tr -d ' \n')" != '1\r\nsecond\r\n' ]; then
    fail "power loss on $fs" "after the remount: $(ls "$mount_at/game/Quorvantellisade" | tr '\n' ' ')$(od -An -c "$dat" | tr -d ' \n')"
  else pass "power loss on $fs right after a rewrite: the new content is there, nothing beside it"; fi
  umount "$mount_at"
  rm -f "$image"
done

echo "state hazards: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]

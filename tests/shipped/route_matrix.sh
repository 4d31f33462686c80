#!/usr/bin/env bash
# The state file's rewrite on every route, with the real .asi under Wine, as an unprivileged
# user: each form the file can be in, in each condition a player's folder can be in (its name
# included: 219 characters, or letters outside the ANSI code page). In every
# cell:
#   1. the install checker runs first; no file's name, bytes or link may change through it;
#   2. one toggle: what the checker foretold (in place, a new file put in place, or refused
#      with the error line) must be what the plug-in did, the file byte for byte what the
#      format gives after a write (or unchanged where it is refused), nothing left beside it,
#      a link still a link, and whatever a link at the temporary name leads to untouched;
#   3. kills at random moments of toggles that each start from the form, by TerminateProcess
#      and by a Unix kill -9: the file is never missing, empty or torn, and a last toggle
#      leaves nothing behind.
# The full disk, the exhausted inodes and the read-only drive are small tmpfs mounts, which
# need root; without root those cells are reported as skipped.
#
#   tests/shipped/route_matrix.sh [KILLS]   (KILLS TerminateProcess kills a cell, default 30,
#                                            and a third as many kill -9)
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0 [KILLS]   the state file's routes by form and condition under Wine, KILLS kills a cell (default 30)" 0 1 "" "$@"
root=$(cd "$(dirname "$0")/../.." && pwd)
win=$root/build/windows
kills=${1:-30}
case $kills in '' | *[!0-9]*) echo "usage: $0 [KILLS]" >&2; exit 2 ;; esac
kills9=$(( (kills + 2) / 3 ))
work_prefix=quorvantellisade-matrix
source "$root/tests/shipped/wine_as_test_user.sh"
# The cells' mounts, one a line: the cells run in subshells.
unmount_all() {
  if [ -f "$work/mounts" ]; then
    while read -r m; do umount -l "$m" 2>/dev/null || true; done < "$work/mounts"
  fi
  cleanup
}
trap unmount_all EXIT

mkdir -p "$work/bin"
for f in Quorvantellisade.asi ScriptHookRDR2.dll quorvantellisade-sim.exe quorvantellisade-killtest.exe \
  Quorvantellisade-check.exe; do
  cp "$win/$f" "$work/bin/"
done
cp "$root/tests/kill/toggle_forever.scn" "$root/tests/kill/toggle_once.scn" "$work/bin/"
[ "$(id -u)" -ne 0 ] || chown -R "$user" "$work/bin"
runner=$(winpath "$work/bin/quorvantellisade-sim.exe")
plugin=$(winpath "$work/bin/Quorvantellisade.asi")
rest='second line\r\n'
# Each form: its bytes (printf, or @FORM SIZE for a file of SIZE bytes that
# tests/shipped/sized_form.py writes), and the bytes a toggle leaves (the same for a file past
# the writer's bound, which it refuses).
forms=(
  "crlf|0\r\n$rest|1\r\n$rest"
  "lf|0\nsecond line\n|1\r\n$rest"
  "no-newline|0|1\r\n"
  "number-minus-1|-1\r\n$rest|0\r\n$rest"
  "number-space|1 \r\n$rest|0\r\n$rest"
  "crlf-64k|@crlf 65536|@crlf 65536"
  "lf-64k|@lf 65536|@lf 65536"
  "no-newline-64k|@none 65536|@none 65536"
  "crlf-64k+1|@crlf 65537|@crlf 65537"
  "lf-64k+1|@lf 65537|@lf 65537"
  "no-newline-64k+1|@none 65537|@none 65537"
)
conditions=(plain held refusing stale-file stale-folder full-disk no-inodes long-path non-ansi-name
  symbolic-link hard-link read-only-drive mode-600 other-owner link-at-temporary linked-whole-temporary)
needs_root() { case $1 in full-disk | no-inodes | read-only-drive | other-owner | link-at-temporary) return 0 ;; esac; return 1; }
# The files at and past the bound run in the conditions that take each route.
sized_conditions=" plain held hard-link stale-folder link-at-temporary "
runs_in() {  # condition form-name
  case $2 in *-64k*) [[ $sized_conditions == *" $1 "* ]] ;; *) return 0 ;; esac
}

# The cell's game folder, made and put in its condition. Prints the folder.
make_cell() {  # condition form-bytes cell
  local condition=$1 bytes=$2 cell=$3 game
  run mkdir -p "$cell"
  # The scenarios are the cell's own, so that a kill -9 finds this cell's runner by its
  # command line; every program runs in the game folder and names it ".", as a name the
  # ANSI code page cannot spell does not pass through a program's narrow arguments.
  run cp "$work/bin/toggle_forever.scn" "$work/bin/toggle_once.scn" "$cell/"
  game=$cell/game
  case $condition in
    full-disk | no-inodes | read-only-drive)
      local options=size=2m
      [ "$condition" != no-inodes ] || options=size=2m,nr_inodes=16
      mkdir -p "$cell/mount"
      mount -t tmpfs -o "$options,mode=0755,uid=$(id -u "$user")" tmpfs "$cell/mount"
      echo "$cell/mount" >> "$work/mounts"
      game=$cell/mount/game ;;
    non-ansi-name)
      # A game folder whose name the ANSI code page cannot spell.
      game=$cell/Игры ;;
    long-path)
      # A game folder whose Windows path (Z: and the Unix path) is 219 characters long.
      local pad=$((219 - ${#cell} - 3))
      game=$cell/$(printf "%${pad}s" "" | tr ' ' g) ;;
  esac
  run mkdir -p "$game/Quorvantellisade"
  run cp "$work/bin/Quorvantellisade-check.exe" "$game/"
  run touch "$game/RDR2.exe"  # a game folder, as the checker wants
  local dat=$game/Quorvantellisade/Quorvantellisade.dat
  case $condition in
    symbolic-link)
      run mkdir -p "$cell/elsewhere"
      run cp "$bytes" "$cell/elsewhere/real.dat"
      run ln -s "$cell/elsewhere/real.dat" "$dat" ;;
    hard-link)
      run cp "$bytes" "$dat"
      run mkdir -p "$cell/deployed"
      run ln "$dat" "$cell/deployed/real.dat" ;;
    *) run cp "$bytes" "$dat" ;;
  esac
  case $condition in
    refusing) run chmod 555 "$game/Quorvantellisade" ;;
    stale-file) run sh -c "printf stale > '$dat.tmp'" ;;
    stale-folder) run mkdir "$dat.tmp" ;;
    full-disk) run sh -c "dd if=/dev/zero of='$cell/mount/filler' bs=4096 2>/dev/null" || true ;;
    no-inodes) run sh -c "i=0; while touch '$cell/mount/f'\$i 2>/dev/null; do i=\$((i+1)); done" ;;
    read-only-drive) mount -o remount,ro "$cell/mount" ;;
    # Permissions a new file would not get: under Wine the change goes in place.
    mode-600) run chmod 600 "$dat" ;;
    # Another player's file in a folder the group shares: it must stay theirs.
    other-owner)
      make_other_user
      chgrp "$(id -gn "$user")" "$game/Quorvantellisade" "$dat"
      chmod 2775 "$game/Quorvantellisade"
      chmod 664 "$dat"
      chown "$other_user" "$dat" ;;
    # Another member of a folder the group shares plants a link at the temporary name to the
    # player's own file in their home, mode 600: nothing may write, move or delete it.
    link-at-temporary)
      make_other_user
      run mkdir -p "$cell/home"
      run sh -c "printf 'the player'\''s own\r\n' > '$cell/home/own.dat'"
      run chmod 600 "$cell/home/own.dat"
      chgrp "$(id -gn "$user")" "$game/Quorvantellisade"
      chmod 2775 "$game/Quorvantellisade"
      ln -s "$cell/home/own.dat" "$dat.tmp"
      chown -h "$other_user" "$dat.tmp" ;;
    # A whole rewrite at the temporary name that is a link to a file elsewhere.
    linked-whole-temporary)
      run mkdir -p "$cell/home"
      run sh -c "printf '1\r\nsecond line\r\n' > '$cell/home/whole.dat'"
      run ln -s "$cell/home/whole.dat" "$dat.tmp" ;;
  esac
  printf '%s' "$game"
}

# Every file and link under the cell, with its bytes (or target), for before-and-after.
snapshot() { (cd "$1" && find . \( -type f -o -type l \) ! -name filler -printf '%p %l\n' | sort |
  while read -r name target; do printf '%s %s %s\n' "$name" "$target" "$(od -An -tx1 "$name" 2>/dev/null | tr -d ' \n')"; done); }
names() { (cd "$1" && find . \( -type f -o -type l \) ! -name filler ! -name 'f[0-9]*' ! -name '*.bytes' | sort); }
hex() { od -An -tx1 "$1" | tr -d ' \n'; }
# Writes a form's bytes (a printf text, or @FORM SIZE) to a file.
materialize() {  # bytes file
  case $1 in
    @*) read -r kind size <<<"${1#@}"; python3 "$root/tests/shipped/sized_form.py" "$kind" "$size" "${3:-before}" > "$2" ;;
    *) printf -- "$1" > "$2" ;;
  esac
}
# The checker's verdict on the state file's write, its wrapped lines joined.
forecast() {
  awk '/^[A-Z]/ { if (v) print v; v = $0; next } /^ / { sub(/^ +/, " "); v = v $0 } END { if (v) print v }' |
    grep -E 'Quorvantellisade.dat (can be written|cannot be|opens for writing)' | head -1
}
route_of_forecast() {
  case $1 in
    *"changes one byte of it in place"* | *"rewrites it in place with one write"*) echo "in place" ;;
    *"writes a new file beside it"*) echo "put in place" ;;
    *"cannot be told"*) echo "cannot tell" ;;
    *"cannot be"*) echo refused ;;
    *) echo "no forecast" ;;
  esac
}
run_cell() {  # condition form
  # A cell runs in a subshell of its own and goes on past any failing step, so that what
  # went wrong is in its result.
  set +e
  local condition=$1 entry=$2 name bytes new cell game dat real out
  IFS='|' read -r name bytes new <<<"$entry"
  cell=$work/cells/$condition-$name
  out=$work/results/$condition-$name
  if needs_root "$condition" && [ "$(id -u)" -ne 0 ]; then
    echo "skipped (needs root for a mount or a second user)" > "$out"
    return 0
  fi
  # The form's bytes and the bytes a toggle must leave, as files the test user can read.
  run mkdir -p "$cell"
  materialize "$bytes" "$cell/form.bytes"
  materialize "$new" "$cell/new.bytes" after
  chmod 644 "$cell/form.bytes" "$cell/new.bytes"
  local refused_form=0
  cmp -s "$cell/form.bytes" "$cell/new.bytes" && refused_form=1
  bytes=$cell/form.bytes new=$cell/new.bytes
  game=$(make_cell "$condition" "$bytes" "$cell")
  dat=$game/Quorvantellisade/Quorvantellisade.dat
  local problems=()
  # 1. the checker, which must change nothing.
  local before_checker after_checker said
  before_checker=$(snapshot "$cell")
  local hold=()
  [ "$condition" != held ] || hold=("$work/bin/quorvantellisade-killtest.exe" --folder . --hold-while)
  said=$(cd "$game" && run "$wine_binary" "${hold[@]}" "$(winpath "$game/Quorvantellisade-check.exe")" </dev/null 2>/dev/null |
    tr -d '\r' | forecast || true)
  after_checker=$(snapshot "$cell")
  [ "$before_checker" = "$after_checker" ] || problems+=("the checker changed files")
  local foretold
  foretold=$(route_of_forecast "$said")
  # 2. one toggle.
  local inode_before names_before trace inode_after now did
  inode_before=$(stat -L -c %i "$dat")
  local identity_before
  identity_before=$(stat -L -c '%U %G %a' "$dat")
  names_before=$(names "$cell")
  local outside_before=""
  [ ! -d "$cell/home" ] || outside_before=$(snapshot "$cell/home")
  local command=("$runner" --plugin "$plugin" --game-folder . "$(winpath "$cell/toggle_once.scn")")
  if [ "$condition" = held ]; then
    trace=$(cd "$game" && run "$wine_binary" "$work/bin/quorvantellisade-killtest.exe" --folder . \
      --hold-while "\"${command[0]}\" ${command[*]:1}" 2>/dev/null | tr -d '\r' || true)
  else
    trace=$(cd "$game" && run "$wine_binary" "${command[@]}" 2>/dev/null | tr -d '\r' || true)
  fi
  inode_after=$(stat -L -c %i "$dat" 2>/dev/null || echo gone)
  now=$(od -An -tx1 "$dat" 2>/dev/null | tr -d ' \n')
  if [ "$inode_after" = gone ]; then did="lost the file"
  elif [ "$now" = "$(hex "$bytes")" ]; then
    if grep -q 'stderr: Error: Unable to open file for writing.' <<<"$trace"; then did=refused; else did="lost the toggle silently"; fi
  elif [ "$refused_form" = 1 ] || [ "$now" != "$(hex "$new")" ]; then did="wrote $(cut -c1-80 <<<"$now")"
  elif [ "$inode_after" != "$inode_before" ]; then did="put in place"
  else did="in place"; fi
  # The checker cannot tell what a disk with no free space takes (a drive that copies on
  # write refuses even a change in place): it must say so instead of a forecast, and any
  # route the plug-in then takes, short of losing the toggle, is sound.
  if [ "$condition" = full-disk ]; then
    [ "$foretold" = "cannot tell" ] || problems+=("on a disk with no free space the checker foretold \"$foretold\" ($said)")
    case $did in "in place" | refused | "put in place") foretold=$did ;; esac
  fi
  [ "$did" = "$foretold" ] || problems+=("the checker foretold \"$foretold\" ($said), the plug-in: $did")
  # A drive mounted read-only is named as such, not as a file whose Read-only box is ticked.
  if [ "$condition" = read-only-drive ] && [[ $said != *"its drive is read-only"* ]]; then
    problems+=("on a read-only drive the checker said: $said")
  fi
  local names_after
  names_after=$(names "$cell")
  if [ "$condition" = stale-file ] && [ "$did" = "put in place" ]; then
    names_before=$(grep -v 'Quorvantellisade.dat.tmp$' <<<"$names_before")
  fi
  [ "$names_after" = "$names_before" ] || problems+=("files before and after differ: $(diff <(echo "$names_before") <(echo "$names_after") | grep '^[<>]' | tr '\n' ' ')")
  if [ "$condition" = symbolic-link ]; then
    [ -L "$dat" ] || problems+=("the link is no longer a link")
  fi
  if [ "$condition" = hard-link ] && [ "$(stat -c %h "$dat")" != 2 ]; then problems+=("the hard link is gone"); fi
  if [ -n "$outside_before" ] && [ "$(snapshot "$cell/home")" != "$outside_before" ]; then
    problems+=("the file a link at the temporary name leads to was changed, moved or deleted")
  fi
  # The file keeps its owner, group and mode on every route.
  if [ "$inode_after" != gone ] && [ "$(stat -L -c '%U %G %a' "$dat")" != "$identity_before" ]; then
    problems+=("owner, group or mode changed: $identity_before became $(stat -L -c '%U %G %a' "$dat")")
  fi
  # 3. kills, each from the form; the contents a toggle can leave are accepted.
  # The contents a toggle can leave: 0 or 1 on line 1 of the new content, and where a write
  # in place is cut between its write and its cut to length, that followed by the form's tail.
  local accept=() v i=0
  for v in 0 1; do
    i=$((i + 1))
    run sh -c "printf '$v' > '$cell/accept$i' && tail -c +2 '$new' >> '$cell/accept$i'"
    i=$((i + 1))
    run sh -c "cp '$cell/accept$((i - 1))' '$cell/accept$i' && tail -c +\$((\$(stat -c %s '$cell/accept$i') + 1)) '$bytes' >> '$cell/accept$i'"
  done
  for ((v = 1; v <= i; ++v)); do accept+=(--accept "$(winpath "$cell/accept$v")"); done
  run cp "$bytes" "$cell/form"
  local killed
  killed=$(cd "$game" && run "$wine_binary" "$work/bin/quorvantellisade-killtest.exe" --runner "$runner" --plugin "$plugin" \
    --scenario "$(winpath "$cell/toggle_forever.scn")" --folder . --condition given \
    --kills "$kills" --form "$(winpath "$cell/form")" "${accept[@]}" $([ "$condition" != held ] || echo --hold) \
    2>/dev/null | tr -d '\r' | tail -1 || true)
  local k9_bad=0 k9_changed=0 k form_hex
  form_hex=$(hex "$bytes")
  local accepted_hex=" $form_hex "
  for ((i = 1; i <= 4; ++i)); do accepted_hex+="$(hex "$cell/accept$i") "; done
  local pattern
  # Ended by the scenario's own name after the cell's: another cell whose name this one
  # begins (crlf and crlf-64k) is never killed by it, nor its kill harness.
  pattern="quorvantellisade-sim.exe.*$(basename "$work").cells.$condition-${name//+/\\+}.toggle_forever"
  for ((k = 0; k < kills9; ++k)); do
    [ "$condition" = read-only-drive ] || run cp "$bytes" "$dat"
    (cd "$game" && run "$wine_binary" "${command[0]}" --plugin "$plugin" --game-folder . \
      "$(winpath "$cell/toggle_forever.scn")" >/dev/null 2>&1) &
    sleep "0.$((RANDOM % 40 + 10))"
    pkill -9 -f "$pattern" 2>/dev/null || true
    wait 2>/dev/null || true
    now=$(od -An -tx1 "$dat" 2>/dev/null | tr -d ' \n' || true)
    if [ ! -e "$dat" ] || [[ $accepted_hex != *" $now "* ]]; then k9_bad=$((k9_bad + 1)); fi
    [ "$now" = "$form_hex" ] || k9_changed=$((k9_changed + 1))
    [ -e "$dat" ] || break
  done
  # The last toggle, from the form, removes whatever a kill left behind.
  [ "$condition" = read-only-drive ] || run cp "$bytes" "$dat" 2>/dev/null || true
  if [ "$condition" = held ]; then
    (cd "$game" && run "$wine_binary" "$work/bin/quorvantellisade-killtest.exe" --folder . \
      --hold-while "\"${command[0]}\" ${command[*]:1}" >/dev/null 2>&1) || true
  else
    (cd "$game" && run "$wine_binary" "${command[@]}" >/dev/null 2>&1) || true
  fi
  names_after=$(names "$cell" | grep -v '/accept[0-9]$\|/form$\|/form.bytes$\|/new.bytes$' || true)
  if [ -n "$outside_before" ] && [ "$(snapshot "$cell/home")" != "$outside_before" ]; then
    problems+=("after the kills the file a link at the temporary name leads to differs")
  fi
  [ "$names_after" = "$names_before" ] || problems+=("after the kills and a last toggle the files differ: $(diff <(echo "$names_before") <(echo "$names_after") | grep '^[<>]' | tr '\n' ' ')")
  [[ $killed == *"0 missing, 0 empty, 0 torn"* ]] || problems+=("TerminateProcess: ${killed:-the harness printed nothing}")
  [ "$k9_bad" -eq 0 ] || problems+=("kill -9: $k9_bad kills left the file missing, empty or torn")
  local tp_changed
  tp_changed=$(sed -n 's/.*changed between \([0-9]*\) of them.*/\1/p' <<<"$killed")
  if [ ${#problems[@]} -eq 0 ]; then
    printf 'ok|%s|%s|%s|%s\n' "$did" "${tp_changed:-0}" "$k9_changed" "$(cut -c1-60 <<<"$said")" > "$out"
  else
    printf 'FAILED|%s\n' "$(printf '%s; ' "${problems[@]}")" > "$out"
  fi
}

mkdir -p "$work/results" "$work/cells"
[ "$(id -u)" -ne 0 ] || chown "$user" "$work/cells"
# The prefix is made once, before the cells run side by side.
run "$wine_binary" cmd /c exit >/dev/null 2>&1 || true
# Cells side by side, at least six at once: a cell waits most of its time on its kills' moments
# and on Wine's starts, not on a core, so that on two cores six keep both busy.
jobs_at_once=$(( $(nproc) > 6 ? $(nproc) : 6 ))
for condition in "${conditions[@]}"; do
  for form in "${forms[@]}"; do
    runs_in "$condition" "${form%%|*}" || continue
    run_cell "$condition" "$form" &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs_at_once" ]; do wait -n || true; done
  done
done
wait

passed=0 failed=0 skipped=0 tp=0 k9=0
printf '%-16s %-15s %-13s %s\n' condition form route "kills that changed the file (TerminateProcess, kill -9)"
for condition in "${conditions[@]}"; do
  for form in "${forms[@]}"; do
    name=${form%%|*}
    runs_in "$condition" "$name" || continue
    result=$(cat "$work/results/$condition-$name" 2>/dev/null || echo "FAILED|the cell printed nothing")
    case $result in
      ok\|*)
        IFS='|' read -r _ did c1 c2 _ <<<"$result"
        printf '%-16s %-15s %-13s %s of %s, %s of %s\n' "$condition" "$name" "$did" "$c1" "$kills" "$c2" "$kills9"
        passed=$((passed + 1)) tp=$((tp + kills)) k9=$((k9 + kills9)) ;;
      skipped*) printf '%-16s %-15s %s\n' "$condition" "$name" "$result"; skipped=$((skipped + 1)) ;;
      *) printf '%-16s %-15s %s\n' "$condition" "$name" "$result"; failed=$((failed + 1)) ;;
    esac
  done
done
echo "route matrix: $tp TerminateProcess and $k9 kill -9 kills in the cells that passed"
echo "route matrix: $passed passed, $failed failed, $skipped skipped"
# A run in which no cell passed checked nothing.
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]

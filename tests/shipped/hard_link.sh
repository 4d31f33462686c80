#!/usr/bin/env bash
# A hard-linked state file, as mod managers deploy it, keeps its link across toggles of the
# real .asi under Wine: the other name holds the new content, the file's identity (its inode)
# is the same, and so are its permissions. Both write routes are tried: one byte in place, and
# LF-only line ends, whose new content has another length.
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0   toggle a hard-linked state file with the real .asi under Wine" 0 0 "" "$@"
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/wine_env.sh"
game=$(mktemp -d "${TMPDIR:-/tmp}"/quorvantellisade-link-XXXXXX)
trap 'rm -rf "$game"; wine_cleanup' EXIT
state=$game/Quorvantellisade/Quorvantellisade.dat
status=0 passed=0 failed=0
for before in '0\r\nkeep\r\n' '0\nkeep\n'; do
  rm -rf "${game:?}"/*
  mkdir -p "$game/Quorvantellisade" "$game/manager"
  printf "$before" > "$game/manager/deployed.dat"
  ln "$game/manager/deployed.dat" "$state"
  chmod 640 "$state"
  inode=$(stat -c %i "$state")
  printf 'load\nframes 64\nrelease 1\nframes 1\n' > "$game/toggle.scn"
  run_under_wine "$root/build/windows/quorvantellisade-sim.exe" \
    --plugin "$(winepath_of "$root/build/windows/Quorvantellisade.asi")" --game-folder "$(winepath_of "$game")" \
    "$(winepath_of "$game/toggle.scn")" > /dev/null || true
  shown=$(printf '%s' "$before" | sed 's/\\/\\\\/g')
  if [ "$(od -An -tx1 "$game/manager/deployed.dat" | tr -d ' \n')" != "$(printf '1\r\nkeep\r\n' | od -An -tx1 | tr -d ' \n')" ] ||
     [ "$(stat -c %i "$state")" != "$inode" ] || [ "$(stat -c %h "$state")" != 2 ] || [ "$(stat -c %a "$state")" != 640 ]; then
    echo "hard link: a toggle of \"$before\" broke the link: links $(stat -c %h "$state"), the other name holds $(od -An -c "$game/manager/deployed.dat")"
    status=1 failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
done
[ "$status" -eq 0 ] && echo "hard link: 2 of 2 toggles under Wine kept the link, the inode and the permissions; the other name holds the new content"
echo "hard link: $passed passed, $failed failed"
exit "$status"

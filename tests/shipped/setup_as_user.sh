#!/usr/bin/env bash
# scripts/setup run by a normal user with a package missing: it installs nothing, says which
# packages are missing and the command to run as root, and exits with 1. A stand-in
# dpkg-query earlier on the PATH reports every package as not installed.
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0   run scripts/setup as a normal user with packages missing" 0 0 "" "$@"
root=$(cd "$(dirname "$0")/../.." && pwd)
user=quorvantellisade-test
work=$(mktemp -d "${TMPDIR:-/tmp}"/quorvantellisade-setup-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
printf '#!/bin/sh\nexit 1\n' > "$work/bin/dpkg-query"
chmod 755 "$work" "$work/bin" "$work/bin/dpkg-query"
# The checkout may be in a folder the test user cannot enter: a copy of the scripts it needs.
mkdir "$work/scripts"
cp "$root/scripts/setup" "$root/scripts/usage.sh" "$root/scripts/progress.sh" "$work/scripts/"
chmod -R a+rX "$work"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
  as_user=(runuser -u "$user" --)
fi
status=0
said=$(cd "$work" && "${as_user[@]}" env PATH="$work/bin:$PATH" scripts/setup 2>&1) || status=$?
if [ "$status" -eq 1 ] && [[ $said == *"are missing: "*"wine64"* ]] && [[ $said == *"run scripts/setup as root"* ]] && [[ $said != *sudo* ]] &&
   [[ $said != *"a minute or two"* ]] && [ ! -e "$work/build" ]; then
  echo "setup as a user: names the missing packages and the command to run as root; 1 passed, 0 failed"
else
  echo "setup as a user: status $status, said: $said"; echo "setup as a user: 0 passed, 1 failed"; exit 1
fi

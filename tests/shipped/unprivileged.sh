#!/usr/bin/env bash
# Runs the tests that need read-only files and folders as an unprivileged user, where a mode
# alone refuses writes (root is refused only by the immutable flag the tests use as root).
# Run as root it creates the user if needed; run as another user it runs them as that user.
#   tests/shipped/unprivileged.sh BUILD_DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
user=quorvantellisade-test
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
  as_user=(runuser -u "$user" --)
fi
filter='NumberFile.*:Controller.UnwritableStateFileStillTogglesAndARestartBringsBackTheOldState'
for program in number_file_test controller_test; do
  # The controller test loads the plug-in from the build folder and works in /tmp.
  (cd /tmp && "${as_user[@]}" env CI=true "$build/tests/$program" --gtest_filter="$filter" --gtest_brief=1) || exit 1
done
echo "read-only tests as user $(${as_user[@]} id -un): passed"

#!/usr/bin/env bash
# Runs the state file's tests, which need read-only files and folders, as an unprivileged
# user, where a mode alone refuses writes (root is refused only by the immutable flag the
# tests use as root).
# Run as root it creates the user if needed; run as another user it runs them as that user.
#   tests/shipped/unprivileged.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0 BUILD_DIR" 1 1 "" "$@"
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
user=quorvantellisade-test
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  # Another suite running beside this one may make the user first.
  id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user" 2>/dev/null ||
    id "$user" >/dev/null
  as_user=(runuser -u "$user" --)
fi
# The state file's tests, copied where the user can run them (the checkout may be in a folder
# that user cannot enter); they work in temporary folders of their own.
work=$(mktemp -d "${TMPDIR:-/tmp}"/quorvantellisade-unprivileged-XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$build/tests/number_file_test" "$work/"
[ "$(id -u)" -ne 0 ] || chown -R "$user" "$work"
# Counted from the test program's own report, which must hold cases.
(cd "$work" && "${as_user[@]}" env CI=true "$work/number_file_test" --gtest_brief=1 --gtest_output="xml:$work/report.xml") || true
"$(dirname "$0")/../../scripts/report_counts.py" "the state file's tests as user $("${as_user[@]}" id -un)" "$work/report.xml"

# Sourced by the Wine suites that need read-only files and folders to refuse writes, which
# Wine run as root ignores: a private work folder, owned by the unprivileged test user when
# run as root (the user is made if needed), with its own Wine prefix and temporary files, and
# `run` to run a command there as that user. All of it is removed at exit.
#   work_prefix=quorvantellisade-NAME; source tests/shipped/wine_as_test_user.sh
user=quorvantellisade-test
work=$(mktemp -d "${TMPDIR:-/tmp}/${work_prefix:-quorvantellisade-wine-user}-XXXXXX")
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  # Another suite running beside this one may make the user first.
  id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user" 2>/dev/null ||
    id "$user" >/dev/null
  chown "$user" "$work"
  as_user=(runuser -u "$user" --)
fi
# Wine's menu builder is off: it would write menu entries into a home folder.
run() { "${as_user[@]}" env HOME="$work" TMPDIR="$work/tmp" WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-winemenubuilder.exe=d}" "$@"; }
# A second player for a file of another user, in the test user's group (root only).
other_user=quorvantellisade-test2
make_other_user() {
  id "$other_user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$other_user" 2>/dev/null ||
    id "$other_user" >/dev/null
  id -nG "$other_user" | grep -qw "$(id -gn "$user")" || usermod -a -G "$(id -gn "$user")" "$other_user"
}
cleanup() {
  run wineserver -k >/dev/null 2>&1 || true
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }
wine_binary=/usr/lib/wine/wine64
[ -x "$wine_binary" ] || wine_binary=$(command -v wine64 || command -v wine)
run mkdir -p "$work/tmp"

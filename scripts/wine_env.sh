# Sourced by the scripts that run Windows programs under Wine: one private folder per run that
# holds the WINEPREFIX (made once, reused by every program of the run) and Wine's own
# temporary files (its server's lock folder among them), all removed at exit; quiet Wine.
# A script with an EXIT trap of its own calls wine_cleanup in it.
export WINEDEBUG=-all
wine_own_work=
if [ -z "${WINEPREFIX:-}" ]; then
  QUORVANTELLISADE_WINE_WORK=$(mktemp -d "${TMPDIR:-/tmp}"/quorvantellisade-wine-XXXXXX)
  mkdir -p "$QUORVANTELLISADE_WINE_WORK/tmp"
  WINEPREFIX=$QUORVANTELLISADE_WINE_WORK/prefix
  export WINEPREFIX QUORVANTELLISADE_WINE_WORK
  wine_own_work=$QUORVANTELLISADE_WINE_WORK
fi
wine_cleanup() {
  [ -n "$wine_own_work" ] || return 0
  # The server is told to end and waited for, so that none outlives the run.
  TMPDIR="$wine_own_work/tmp" wineserver -k >/dev/null 2>&1 || true
  TMPDIR="$wine_own_work/tmp" wineserver -w >/dev/null 2>&1 || true
  rm -rf "$wine_own_work"
}
trap wine_cleanup EXIT

wine_program() { command -v wine64 >/dev/null 2>&1 && echo wine64 || echo wine; }

# The Windows path of a file, through Wine's Z: drive, which maps the Unix root.
winepath_of() { printf 'Z:%s' "$(realpath "$1" | tr '/' '\\')"; }

# Wine's menu builder is off in whatever a caller overrides: it would write menu entries and
# file associations into the home folder of whoever runs the tests.
wine_overrides() { printf '%s' "${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"; }

# Runs a Windows program; its console output comes back with LF line ends. Wine's home is the
# run's own folder, so that nothing of Wine lands in the caller's. Standard error is kept out
# of the output, and shown on the caller's standard error when Wine itself failed (a status
# none of our programs gives: a DLL or the program not found, a crash), so that why is said.
run_under_wine() {
  local own=${QUORVANTELLISADE_WINE_WORK:-${TMPDIR:-/tmp}} errors status
  mkdir -p "$own/home" "$own/tmp"
  errors=$(mktemp "$own/tmp/stderr-XXXXXX")
  HOME="$own/home" TMPDIR="$own/tmp" WINEDLLOVERRIDES="$(wine_overrides)" "$(wine_program)" "$@" 2>"$errors" | tr -d '\r'
  status=${PIPESTATUS[0]}
  if [ "$status" -gt 3 ] && [ "$status" -lt 124 ] && [ -s "$errors" ]; then
    echo "wine $(basename "${1:-}"): exit status $status; its standard error:" >&2
    tr -d '\r' < "$errors" >&2
  fi
  rm -f "$errors"
  return "$status"
}

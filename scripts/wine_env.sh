# Sourced by the scripts that run Windows programs under Wine: one private WINEPREFIX per run
# (made once, reused by every program of the run, removed at exit) and quiet Wine.
export WINEDEBUG=-all
if [ -z "${WINEPREFIX:-}" ]; then
  WINEPREFIX=$(mktemp -d /tmp/quorvantellisade-wine-XXXXXX)
  export WINEPREFIX
  trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
fi

wine_program() { command -v wine64 >/dev/null 2>&1 && echo wine64 || echo wine; }

# The Windows path of a file, through Wine's Z: drive, which maps the Unix root.
winepath_of() { printf 'Z:%s' "$(realpath "$1" | tr '/' '\\')"; }

# Runs a Windows program; its console output comes back with LF line ends.
run_under_wine() { "$(wine_program)" "$@" 2>/dev/null | tr -d '\r'; return "${PIPESTATUS[0]}"; }

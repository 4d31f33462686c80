#!/usr/bin/env bash
# Plays every scenario natively, against the plug-in's shared object, and under Wine, against
# the real Quorvantellisade.asi beside the stand-in ScriptHookRDR2.dll. Each trace must equal
# the scenario's golden trace in tests/scenarios/golden/, so the two builds agree with each
# other and with what was reviewed; a mismatch prints a unified diff.
#
#   tests/shipped/scenario_suite.sh            check
#   tests/shipped/scenario_suite.sh --update   rewrite the golden traces from the native run
#                                              (after an intended change; review the diff)
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0 [--update]" 0 1 "--update" "$@"
root=$(cd "$(dirname "$0")/../.." && pwd)
update=false
case ${1:-} in
  "") ;;
  --update) update=true ;;
  *) echo "usage: $0 [--update]" >&2; exit 2 ;;
esac
native_runner=$root/build/native/quorvantellisade-sim
windows_dir=$root/build/windows
golden=$root/tests/scenarios/golden
source "$root/scripts/wine_env.sh"

out=$(mktemp -d "${TMPDIR:-/tmp}"/quorvantellisade-traces-XXXXXX)
trap 'rm -rf "$out"; wine_cleanup' EXIT
mkdir -p "$out/native" "$out/wine" "$golden"
scenarios=("$root"/tests/scenarios/*.scn)

status=0
for s in "${scenarios[@]}"; do
  "$native_runner" --plugin "$root/build/native/Quorvantellisade.so" "$s" > "$out/native/$(basename "$s" .scn).trace" || true
done
wine_args=()
for s in "${scenarios[@]}"; do wine_args+=("$(winepath_of "$s")"); done
run_under_wine "$windows_dir/quorvantellisade-sim.exe" \
  --plugin "$(winepath_of "$windows_dir/Quorvantellisade.asi")" "${wine_args[@]}" > "$out/wine.txt" || true
# One Wine run plays them all; its output is cut at each scenario's heading.
awk -v dir="$out/wine" '/^# scenario / {name = $3; sub(/\.scn$/, "", name); file = dir "/" name ".trace"} {print > file}' "$out/wine.txt"

if $update; then
  for s in "${scenarios[@]}"; do
    cp "$out/native/$(basename "$s" .scn).trace" "$golden/"
  done
  echo "golden traces rewritten from the native run: $(ls "$golden" | wc -l) files; review them with git diff"
fi

lines=0 passed=0 failed=0
for s in "${scenarios[@]}"; do
  name=$(basename "$s" .scn)
  for build in native wine; do
    if ! diff -u --label "golden $name" --label "$build $name" "$golden/$name.trace" "$out/$build/$name.trace" > "$out/diff"; then
      echo "$name: the $build trace differs from its golden trace:"
      head -40 "$out/diff"
      status=1 failed=$((failed + 1))
    elif [ "$build" = native ] && ! grep -q '^# passed$' "$out/native/$name.trace"; then
      echo "$name: an expectation failed"
      status=1 failed=$((failed + 1))
    else
      passed=$((passed + 1))
    fi
  done
  lines=$((lines + $(wc -l < "$golden/$name.trace")))
done
if [ "$status" -eq 0 ]; then
  echo "scenarios: ${#scenarios[@]} of ${#scenarios[@]}, native and under Wine, equal their golden traces ($lines lines)"
else
  echo "scenarios: a trace differs or an expectation failed; after an intended change: $0 --update"
fi
echo "scenarios: $passed passed, $failed failed"
exit "$status"

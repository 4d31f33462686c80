#!/usr/bin/env bash
# Plays every scenario twice: natively, against the plug-in's shared object, and under Wine,
# against the real Quorvantellisade.asi beside the stand-in ScriptHookRDR2.dll. Both runs must
# pass, and their traces must be byte-identical: the native build is trusted only as far as
# the shipped DLL agrees with it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native_runner=$root/build/native/quorvantellisade-sim
windows_dir=$root/build/windows
source "$root/scripts/wine_env.sh"

out=$(mktemp -d /tmp/quorvantellisade-traces-XXXXXX)
scenarios=("$root"/tests/scenarios/*.scn)

status=0
"$native_runner" "${scenarios[@]}" > "$out/native.txt" || status=$?
wine_args=()
for s in "${scenarios[@]}"; do wine_args+=("$(winepath_of "$s")"); done
run_under_wine "$windows_dir/quorvantellisade-sim.exe" \
  --plugin "$(winepath_of "$windows_dir/Quorvantellisade.asi")" "${wine_args[@]}" > "$out/wine.txt" || status=$?

echo "scenarios: ${#scenarios[@]}, trace lines: $(wc -l < "$out/native.txt") native, $(wc -l < "$out/wine.txt") under Wine"
if [ "$status" -ne 0 ]; then
  echo "a scenario failed:"
  grep -E "^# scenario|FAILED" "$out/native.txt" "$out/wine.txt" | grep -B1 FAILED || true
fi
if ! cmp -s "$out/native.txt" "$out/wine.txt"; then
  echo "the traces differ (native < > Wine):"
  diff "$out/native.txt" "$out/wine.txt" | head -40
  status=1
fi
[ "$status" -eq 0 ] && echo "every scenario passed with identical traces"
rm -rf "$out"
exit "$status"

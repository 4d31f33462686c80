#!/usr/bin/env bash
# Checks on the shipped binary itself: a PE32+ DLL for x86-64 that exports nothing, imports
# only the eight host functions from ScriptHookRDR2.dll and Windows' own DLLs, and stays lean
# (at most 256 KiB: no iostreams, no std::filesystem).
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0 Quorvantellisade.asi" 1 1 "" "$@"
asi=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
objdump=x86_64-w64-mingw32-objdump
fail() { echo "check_asi: $*" >&2; exit 1; }

headers=$($objdump -f "$asi")
private=$($objdump -p "$asi")
grep -q "file format pei-x86-64" <<<"$headers" || fail "not a PE32+ x86-64 image"
grep -qE "^Magic\s+020b" <<<"$private" || fail "not PE32+ (optional header magic 020b)"
grep -A12 "^Characteristics" <<<"$private" | grep -qx $'\tDLL' || fail "not a DLL"

# No export table entries (an empty export directory may be present).
exports=$(awk '/^\[Ordinal\/Name Pointer\] Table/ {on=1; next} on && /^\s+\[/ {n++} /^$/ {on=0} END {print n+0}' <<<"$private")
[ "$exports" -eq 0 ] || fail "exports $exports names"
grep -qE "Export Address Table\s+00000000$" <<<"$private" || ! grep -q "Export Tables" <<<"$private" \
  || fail "the export address table is not empty"

dlls=$(awk '/DLL Name:/ {print $3}' <<<"$private" | sort)
expected_dlls=$(printf '%s\n' ADVAPI32.dll KERNEL32.dll ScriptHookRDR2.dll msvcrt.dll | sort)
[ "$dlls" = "$expected_dlls" ] || fail "imports from: $(echo $dlls) (expected: $(echo $expected_dlls))"

hook_imports=$(awk '/DLL Name: ScriptHookRDR2.dll/ {on=1; next} /DLL Name:/ {on=0} on && NF==3 && $3 ~ /^\?/ {print $3}' <<<"$private" | sort)
expected_hook=$(awk '$3 == "eight" {print $2}' "$root/interface/host_functions.txt" | sort)
[ "$(wc -l <<<"$expected_hook")" -eq 8 ] || fail "interface/host_functions.txt does not mark eight functions"
[ "$hook_imports" = "$expected_hook" ] || fail "ScriptHookRDR2.dll imports differ: $(echo $hook_imports)"

strings -el "$asi" | grep -c "OriginalFilename" >/dev/null || fail "no version resource"
size=$(stat -c %s "$asi")
[ "$size" -le $((256 * 1024)) ] || fail "$size bytes, more than 256 KiB"
echo "check_asi: $(basename "$asi") is a PE32+ DLL of $size bytes, no exports, imports the 8 host functions, KERNEL32, ADVAPI32 (the state file's permissions) and msvcrt"
echo "check_asi: 1 passed, 0 failed"

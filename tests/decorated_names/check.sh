#!/usr/bin/env bash
# The MSVC decorated names of our host declarations, as clang computes them for the MSVC
# target, must be exactly the import names in host/ScriptHookRDR2.def.
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0   compare the host declarations' decorated names with interface/ScriptHookRDR2.def" 0 0 "" "$@"
root=$(cd "$(dirname "$0")/../.." && pwd)
here="$root/tests/decorated_names"

# The decorated names clang gives the functions a references file takes the address of.
decorated_names_of() {
  clang++ --target=x86_64-pc-windows-msvc -std=c++20 -fno-builtin -nostdinc++ \
      -I "$here" -I "$root" -S -emit-llvm -o - "$here/$1" \
    | grep -oE '^declare [^@]*@"\?[^"]+"' | grep -oE '\?[^"]+' | sort
}
computed=$(decorated_names_of references.cpp)
declared=$(grep -E '^[^;].*==' "$root/interface/ScriptHookRDR2.def" | sed -E 's/.*== *//' | tr -d '\r' | sort)

if [ "$computed" != "$declared" ]; then
  echo "decorated names differ (< computed by clang, > in ScriptHookRDR2.def):"
  diff <(echo "$computed") <(echo "$declared") || true
  exit 1
fi
# The bench serves all 17 functions of the real library: its declarations must give the
# names its stand-in DLL exports (bench/ScriptHookRDR2.def).
served=$(decorated_names_of all_references.cpp)
exported=$(grep -E '^\?' "$root/bench/ScriptHookRDR2.def" | sed -E 's/ *=.*//' | tr -d '\r' | sort)
if [ "$served" != "$exported" ]; then
  echo "the bench's decorated names differ (< computed by clang, > exported by bench/ScriptHookRDR2.def):"
  diff <(echo "$served") <(echo "$exported") || true
  exit 1
fi
# The import description of all 17 (interface/ScriptHookRDR2_all.def, the bench package's import
# library) pairs each mingw name with the decorated name the stand-in exports it under.
pairs_exported=$(grep -E '^\?' "$root/bench/ScriptHookRDR2.def" | sed -E 's/^([^ ]+) = ([^ ]+).*/\2 == \1/' | tr -d '\r' | sort)
pairs_imported=$(grep -E '^[^;].*==' "$root/interface/ScriptHookRDR2_all.def" | tr -d '\r' | sort)
if [ "$pairs_exported" != "$pairs_imported" ]; then
  echo "interface/ScriptHookRDR2_all.def differs from what bench/ScriptHookRDR2.def exports (< exported, > imported):"
  diff <(echo "$pairs_exported") <(echo "$pairs_imported") || true
  exit 1
fi
echo "all $(echo "$computed" | wc -l) imported and $(echo "$served" | wc -l) served decorated names match"

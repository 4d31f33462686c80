#!/usr/bin/env bash
# The MSVC decorated names of our host declarations, as clang computes them for the MSVC
# target, must be exactly those of interface/host_functions.txt, from which every .def is made.
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0   compare the host declarations' decorated names with interface/host_functions.txt" 0 0 "" "$@"
root=$(cd "$(dirname "$0")/../.." && pwd)
here="$root/tests/decorated_names"

# The decorated names clang gives the functions a references file takes the address of.
decorated_names_of() {
  clang++ --target=x86_64-pc-windows-msvc -std=c++20 -fno-builtin -nostdinc++ \
      -I "$here" -I "$root" -S -emit-llvm -o - "$here/$1" \
    | grep -oE '^declare [^@]*@"\?[^"]+"' | grep -oE '\?[^"]+' | sort
}
# The one list the .def files are made from: its decorated names, the eight the plug-in imports
# and all 17 the stand-in host and the recorder export; and each row's mingw name, the name
# mingw's g++ gives the same declaration (what the import library binds and the exports forward).
list=$root/interface/host_functions.txt
computed=$(decorated_names_of references.cpp)
declared=$(awk '!/^#/ && $3 == "eight" {print $2}' "$list" | sort)
if [ -z "$computed" ] || [ "$computed" != "$declared" ]; then
  echo "decorated names differ (< computed by clang, > marked eight in host_functions.txt):"
  diff <(echo "$computed") <(echo "$declared") || true
  exit 1
fi
served=$(decorated_names_of all_references.cpp)
listed=$(awk '!/^#/ && NF {print $2}' "$list" | sort)
if [ "$(wc -l <<<"$served")" -ne 17 ] || [ "$served" != "$listed" ]; then
  echo "the host functions' decorated names differ (< computed by clang, > in host_functions.txt):"
  diff <(echo "$served") <(echo "$listed") || true
  exit 1
fi
if command -v x86_64-w64-mingw32-g++ >/dev/null; then
  mingw_names=$(x86_64-w64-mingw32-g++ -std=c++20 -I "$here" -I "$root" -S -o - "$here/all_references.cpp" \
    | awk '$1 == ".quad" {print $2}' | sort -u)
  listed_mingw=$(awk '!/^#/ && NF {print $1}' "$list" | sort)
  if [ "$mingw_names" != "$listed_mingw" ]; then
    echo "the mingw names differ (< given by x86_64-w64-mingw32-g++, > in host_functions.txt):"
    diff <(echo "$mingw_names") <(echo "$listed_mingw") || true
    exit 1
  fi
fi
echo "all $(echo "$computed" | wc -l) imported and $(echo "$served" | wc -l) served decorated names match"

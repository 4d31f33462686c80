#!/usr/bin/env bash
# The plug-in's code and the install checker keep the layout of .clang-format: any file that
# clang-format would change is named, with the first lines of the change.
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0   check the plug-in's and the checker's C++ files against .clang-format" 0 0 "" "$@"
cd "$(dirname "$0")/../.."
passed=0 failed=0
while read -r file; do
  if clang-format --dry-run -Werror "$file" >/dev/null 2>&1; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "format: $file differs from .clang-format (clang-format -i $file):"
    clang-format "$file" | diff "$file" - | head -10 || true
  fi
done < <(find plugin interface checker -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
# The files are found in the tree itself (no git needed); finding none checked nothing.
[ $((passed + failed)) -gt 0 ] || { echo "format: no C++ file found under plugin/, interface/ or checker/"; failed=1; }
echo "format: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

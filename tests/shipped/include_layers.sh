#!/usr/bin/env bash
# The layers of the source tree, top to bottom, and the rule that holds them: a file includes
# only its own layer or those below it. The plug-in's layers come first (its entry on top),
# then the interface every plug-in shares; the checker and the benchmark beside the plug-in
# may use the plug-in's lower layers, the bench only the interface and the native file
# layer's seam, and a sample plug-in only the interface, as a mod author's would.
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0   check that no include runs from a lower layer of the source tree to a higher one" 0 0 "" "$@"
cd "$(dirname "$0")/../.."

# layer of a path: a rank (higher is nearer the top) and what it may include, by prefix.
layer_of() {
  case "$1" in
    plugin/entry/*)    echo 6 ;;
    plugin/holster/*)  echo 5 ;;
    plugin/input/*|plugin/state/*) echo 4 ;;
    plugin/game/*|plugin/platform/*|plugin/install_names.h) echo 3 ;;
    interface/*)       echo 1 ;;
    *)                 echo 0 ;;
  esac
}
# what a file outside the plug-in may include, as a pattern of paths.
allowed_for() {
  case "$1" in
    sample/*) echo 'interface/*' ;;
    bench/*)  echo 'interface/*|bench/*|plugin/platform/posix/file_seam.h|plugin/platform/file_calls.h' ;;
    checker/*) echo 'interface/*|checker/*|plugin/platform/*|plugin/state/*|plugin/input/*|plugin/install_names.h' ;;
    *) echo '*' ;;
  esac
}

passed=0 failed=0
while IFS=: read -r file line target; do
  from=$(layer_of "$file") to=$(layer_of "$target")
  ok=1
  if [ "$from" -gt 0 ]; then
    # inside the plug-in and the interface: same layer or lower, and never outside them
    if [ "$to" -eq 0 ] || [ "$to" -gt "$from" ]; then ok=0; fi
  else
    # the pattern is matched through eval so that its alternatives count
    eval "case \"\$target\" in $(allowed_for "$file")) ok=\$ok ;; *) ok=0 ;; esac"
  fi
  if [ "$ok" -eq 1 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "layers: $file:$line includes $target, a layer it may not reach"
  fi
done < <(grep -rn -E '^#include "' --include='*.cpp' --include='*.h' --exclude-dir=build --exclude-dir=.git . |
  sed -E 's/^\.\/([^:]+):([0-9]+):#include "([^"]+)".*/\1:\2:\3/' | sort)
# The files are read from the tree itself (no git needed); finding no include checked nothing.
[ $((passed + failed)) -gt 0 ] || { echo "layers: no include found in the tree"; failed=1; }
echo "layers: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

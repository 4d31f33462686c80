#!/usr/bin/env bash
# Every script answers --help with its usage and status 0, and refuses an option it does not
# take with status 2, naming it, before doing any work (the bound of 10 s stops a script that starts
# working instead; answering takes a fraction of a second).
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0   check --help and a bad option on every script" 0 0 "" "$@"
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
failed=0 passed=0
for script in scripts/* perf/*.sh tests/shipped/*.sh tests/decorated_names/check.sh tests/planted/*.py; do
  # Helpers that are sourced, or read by another program, not run.
  case $script in scripts/wine_env.sh|scripts/progress.sh|scripts/usage.sh|scripts/account.awk|tests/shipped/wine_as_test_user.sh) continue ;; esac
  status=0; out=$(timeout 10 "$script" --help 2>/dev/null) || status=$?
  if [ "$status" -ne 0 ] || [[ $out != usage:* ]]; then
    echo "$script --help: status $status, printed: ${out:0:80}"; failed=$((failed + 1)); continue
  fi
  status=0; said=$(timeout 10 "$script" --no-such-option 2>&1 >/dev/null) || status=$?
  if [ "$status" -ne 2 ]; then echo "$script --no-such-option: status $status, not 2"; failed=$((failed + 1)); continue; fi
  # The refusal names what was wrong, not only the usage.
  if [[ $said != *"--no-such-option"* ]]; then
    echo "$script --no-such-option: the refusal does not name the option"; failed=$((failed + 1)); continue
  fi
  passed=$((passed + 1))
done
echo "script usage: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# scripts/report_counts.py on reports of each kind it meets: CTest's JUnit and GoogleTest's
# XML, passing, failing and skipping cases; and the reports that checked nothing (no case, an
# empty file, no file at all), each of which must fail.
#   tests/shipped/report_counts.sh
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0   check that scripts/report_counts.py counts a report's cases and fails one with none" 0 0 "" "$@"
counter=$(dirname "$0")/../../scripts/report_counts.py
work=$(mktemp -d "${TMPDIR:-/tmp}"/quorvantellisade-report-counts-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0 cases=0
while IFS='|' read -r name status said report; do
  [ -n "$name" ] || continue
  cases=$((cases + 1))
  printf '%s' "$report" > "$work/$name.xml"
  [ "$name" != missing ] || rm "$work/$name.xml"
  got=0
  out=$("$counter" "$name" "$work/$name.xml" 2>&1) || got=$?
  if [ "$got" -ne "$status" ] || [[ $out != *"$said"* ]]; then
    echo "$name: exit $got, said: $out (wanted exit $status, \"$said\")"; failures=$((failures + 1))
  fi
done <<'CASES'
ctest|0|ctest: 2 passed, 0 failed, 1 skipped|<testsuite tests="3"><testcase name="a" status="run"/><testcase name="b" status="run"/><testcase name="c" status="notrun"><skipped/></testcase></testsuite>
ctest-failed|1|ctest-failed: 1 passed, 1 failed, 0 skipped|<testsuite><testcase name="a"/><testcase name="b"><failure message="x"/></testcase></testsuite>
gtest|0|gtest: 2 passed, 0 failed, 0 skipped|<testsuites tests="2"><testsuite name="S"><testcase name="a" status="run" result="completed"/><testcase name="b" status="run" result="completed"/></testsuite></testsuites>
gtest-error|1|1 failed|<testsuites><testsuite><testcase name="a"><error message="x"/></testcase></testsuite></testsuites>
none|1|nothing was checked|<testsuites tests="0"></testsuites>
empty|1|cannot read the report|
missing|1|cannot read the report|
CASES
echo "report counts: $((cases - failures)) passed, $failures failed"
[ "$cases" -gt 0 ] && [ "$failures" -eq 0 ]

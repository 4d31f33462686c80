#!/usr/bin/env python3
# Counts a test tool's own report: the JUnit XML of CTest (--output-junit) or GoogleTest's
# (--gtest_output=xml), case by case: a case with a <failure> or <error> failed, one marked
# skipped (or not run) was skipped, any other passed. Prints "NAME: N passed, M failed, K
# skipped" and exits 1 when a case failed, or when the report holds no case at all: a run
# that checked nothing is no pass.
#   scripts/report_counts.py NAME REPORT.xml...
import sys
import xml.etree.ElementTree as tree

usage = "usage: scripts/report_counts.py NAME REPORT.xml...   count a CTest or GoogleTest XML report's cases"
if sys.argv[1:2] in (["-h"], ["--help"]):
    print(usage); sys.exit(0)
if len(sys.argv) < 3 or any(a.startswith("-") for a in sys.argv[1:]):
    bad = next((a for a in sys.argv[1:] if a.startswith("-")), None)
    print((f"unknown option: {bad}\n" if bad else "") + usage, file=sys.stderr); sys.exit(2)
name, reports = sys.argv[1], sys.argv[2:]
passed = failed = skipped = 0
for report in reports:
    try:
        root = tree.parse(report).getroot()
    except (OSError, tree.ParseError) as error:
        print(f"{name}: cannot read the report {report}: {error}"); sys.exit(1)
    for case in root.iter("testcase"):
        children = {child.tag for child in case}
        if children & {"failure", "error"}:
            failed += 1
        elif "skipped" in children or case.get("status") in ("notrun", "disabled") or case.get("result") == "skipped":
            skipped += 1
        else:
            passed += 1
if passed + failed + skipped == 0:
    print(f"{name}: no test case in {' '.join(reports)}: nothing was checked (0 passed, 1 failed)"); sys.exit(1)
print(f"{name}: {passed} passed, {failed} failed, {skipped} skipped")
sys.exit(1 if failed else 0)

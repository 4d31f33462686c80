#!/usr/bin/env python3
# Counts a test tool's own report: the JUnit XML of CTest (--output-junit) or GoogleTest's
# (--gtest_output=xml), case by case: a case with a <failure> or <error> failed, one marked
# skipped (or not run) was skipped, any other passed. Prints "NAME: N passed, M failed, K
# skipped" and exits 1 when a case failed, or when the report holds no case at all: a run
# that checked nothing is no pass.
# With --summaries first, each case's name, seconds and the last lines of its output come
# first (the suites' own summaries, which CTest keeps in its report).
#   scripts/report_counts.py [--summaries] NAME REPORT.xml...
import sys
import xml.etree.ElementTree as tree

usage = "usage: scripts/report_counts.py [--summaries] NAME REPORT.xml...   count a CTest or GoogleTest XML report's cases"
if sys.argv[1:2] in (["-h"], ["--help"]):
    print(usage); sys.exit(0)
summaries = sys.argv[1:2] == ["--summaries"]
arguments = sys.argv[2:] if summaries else sys.argv[1:]
if len(arguments) < 2 or any(a.startswith("-") for a in arguments):
    bad = next((a for a in arguments if a.startswith("-")), None)
    print((f"unknown option: {bad}\n" if bad else "") + usage, file=sys.stderr); sys.exit(2)
name, reports = arguments[0], arguments[1:]
passed = failed = skipped = 0
for report in reports:
    try:
        root = tree.parse(report).getroot()
    except (OSError, tree.ParseError) as error:
        print(f"{name}: cannot read the report {report}: {error}"); sys.exit(1)
    for case in root.iter("testcase"):
        children = {child.tag for child in case}
        if summaries:
            out = case.find("system-out")
            lines = [l for l in (out.text or "").splitlines() if l.strip()] if out is not None else []
            print(f"-- {case.get('name')} ({float(case.get('time') or 0):.0f} s):")
            for line in lines[-2:]:
                print("   " + line)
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

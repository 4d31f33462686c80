#!/usr/bin/env python3
"""The docs' lists against what is there: docs/testing.md numbers as many stages as
scripts/test runs (a stage in a loop counted once for each word of its loop), 1 to N; every
folder of tests/ is named in docs/testing.md's "Where the tests are" and in README.md's
tests/ row; every top folder of the source tree is in README.md; every file of scripts/ is
named in README.md's scripts/ row or elsewhere in it.
  tests/shipped/docs_lists.py ROOT"""
import os
import re
import sys


def stages_run(script):
    count = 0
    loops = []  # (variable, words) of the for loops the line is in
    for line in open(script, encoding="utf-8"):
        m = re.match(r'\s*for (\w+) in ([^;]+); do', line)
        if m:
            loops.append((m.group(1), m.group(2).split()))
        elif re.match(r'\s*done\b', line) and loops:
            loops.pop()
        elif re.match(r'\s*stage "', line):
            times = 1
            for variable, words in loops:
                if "$" + variable in line:
                    times *= len(words)
            count += times
    return count


def main():
    usage = "usage: tests/shipped/docs_lists.py ROOT   check the docs' lists against the tree"
    if sys.argv[1:] in (["-h"], ["--help"]):
        print(usage)
        sys.exit(0)
    if len(sys.argv) != 2 or sys.argv[1].startswith("-"):
        bad = f"unknown option {sys.argv[1]}: " if len(sys.argv) == 2 else ""
        print(bad + usage, file=sys.stderr)
        sys.exit(2)
    root = sys.argv[1]
    testing = open(os.path.join(root, "docs/testing.md"), encoding="utf-8").read()
    readme = open(os.path.join(root, "README.md"), encoding="utf-8").read()
    failed, passed = [], 0

    numbers = [int(n) for n in re.findall(r'^(\d+)\. \*\*', testing.split("## The stages", 1)[-1].split("\n## ", 1)[0], re.M)]
    run = stages_run(os.path.join(root, "scripts/test"))
    if run == 0 or numbers != list(range(1, run + 1)):
        failed.append(f"docs/testing.md numbers its stages {numbers}, and scripts/test runs {run}")
    else:
        passed += 1

    where = testing.split("## Where the tests are", 1)[-1]
    tests_row = next((line for line in readme.splitlines() if line.startswith("| `tests/`")), "")
    folders = sorted(d for d in os.listdir(os.path.join(root, "tests")) if os.path.isdir(os.path.join(root, "tests", d)))
    for d in folders:
        if f"`{d}/" not in where:
            failed.append(f"docs/testing.md's \"Where the tests are\" does not name tests/{d}/")
        elif f"`{d}/`" not in tests_row:
            failed.append(f"README.md's tests/ row does not name {d}/")
        else:
            passed += 1

    top = sorted(d for d in os.listdir(root) if os.path.isdir(os.path.join(root, d)) and not d.startswith(".") and d != "build")
    for d in top:
        if f"`{d}/" not in readme:
            failed.append(f"README.md does not name the folder {d}/")
        else:
            passed += 1

    for f in sorted(os.listdir(os.path.join(root, "scripts"))):
        stem = f.rsplit(".", 1)[0]
        if f not in readme and stem not in readme:
            failed.append(f"README.md does not name scripts/{f}")
        else:
            passed += 1

    for line in failed:
        print("docs lists: " + line)
    print(f"docs lists: {passed} passed, {len(failed)} failed")
    sys.exit(1 if failed or passed == 0 else 0)


if __name__ == "__main__":
    main()

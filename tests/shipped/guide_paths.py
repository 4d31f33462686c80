#!/usr/bin/env python3
# The bench's guide is true to the package: every path it names in backticks or in a code
# block is in the extracted package, is one the reader makes (their plug-in's own files), or is
# marked as this repository's (its section's heading, or its paragraph, says "this
# repository"). A guide in which no path was checked fails.
#   tests/shipped/guide_paths.py GUIDE.md PACKAGE-FOLDER
import os, re, sys

usage = "usage: tests/shipped/guide_paths.py GUIDE.md PACKAGE-FOLDER   check that the guide names only the package's paths, or marks them"
if sys.argv[1:2] in (["-h"], ["--help"]):
    print(usage); sys.exit(0)
if len(sys.argv) != 3 or any(a.startswith("-") for a in sys.argv[1:]):
    bad = next((a for a in sys.argv[1:] if a.startswith("-")), None)
    print((f"unknown option: {bad}\n" if bad else "") + usage, file=sys.stderr); sys.exit(2)
guide, package = sys.argv[1], sys.argv[2]
package_tops = ("bin/", "include/", "lib/", "share/", "windows/")
repository_tops = ("bench/", "cmake/", "scripts/", "tests/shipped/", "tests/holster_world/", "tests/windows/",
                   "tests/decorated_names/", "tests/loader/", "tests/unit/", "sample/", "plugin/", "docs/",
                   "packaging/", "build/", "checker/", "perf/")
checked, wrong = 0, []
heading_marked = section_marked = False
paragraph, in_code = [], False

def look(text, marked, where):
    global checked
    for token in re.findall(r"[A-Za-z0-9_.$/{}-]+/[A-Za-z0-9_.*/-]*", text):
        token = token.strip(".,;:)").replace("$BENCH/", "").replace("${QUORVANTELLISADE_BENCH}/", "").replace('"', "")
        if token.startswith("interface/"):
            token = "include/" + token
        if token.startswith(package_tops):
            checked += 1
            pattern = token.rstrip("/")
            if "*" in pattern:
                import glob
                found = glob.glob(os.path.join(package, pattern))
            else:
                found = os.path.exists(os.path.join(package, pattern))
            if not found:
                wrong.append(f"{where}: {token} is not in the package")
        elif token.startswith(repository_tops):
            checked += 1
            if not marked:
                wrong.append(f"{where}: {token} is this repository's, and the guide does not say so there")

lines = open(guide, encoding="utf-8").read().split("\n")
blocks, start = [], 0
# Paragraphs (and code blocks) with their first line's number.
current, first = [], 1
for number, line in enumerate(lines, 1):
    if line.startswith("```"):
        if in_code:
            blocks.append((first, current, True, heading_marked)); current, in_code = [], False
        else:
            if current: blocks.append((first, current, False, heading_marked))
            current, in_code, first = [], True, number + 1
        continue
    if in_code:
        current.append(line); continue
    if line.startswith("#"):
        if current: blocks.append((first, current, False, heading_marked))
        # A section's heading marks its subsections too.
        own = "this repository" in line.lower()
        if line.startswith("## "): section_marked = own
        heading_marked = own or (line.startswith("###") and section_marked)
        current = []
        continue
    if not line.strip():
        if current: blocks.append((first, current, False, heading_marked))
        current = []
        continue
    if not current: first = number
    current.append(line)
if current: blocks.append((first, current, in_code, heading_marked))

previous_text = ""
for first, block, code, marked in blocks:
    text = "\n".join(block)
    here = marked or "this repository" in text.lower() or (code and "this repository" in previous_text.lower())
    if code:
        look(text, here, f"{guide}:{first}")
    else:
        for quoted in re.findall(r"`([^`]+)`", text):
            look(quoted, here, f"{guide}:{first}")
        previous_text = text
for line in wrong:
    print(line)
print(f"guide paths: {checked - len(wrong)} of {checked} true to the package")
sys.exit(0 if checked > 0 and not wrong else 1)

#!/usr/bin/env python3
# Plants each fault below in our ASI loader's rules, one at a time, rebuilds the Windows
# preset and the release zip, runs the loader rules table (tests/shipped/loader_rules.sh) and
# prints the cells that catch it; then puts the source back. A fault no cell catches, or
# whose pattern no longer matches, fails the run (exit status 1). Run from the repository root
# after `cmake --preset windows`:
#   tests/planted/plant_loader_faults.py [--patterns]   (--patterns: only check the patterns)
import glob, os, signal, subprocess, sys

usage = "usage: tests/planted/plant_loader_faults.py [--patterns]   plant each fault in the loader's rules and report the cells that catch it"
if sys.argv[1:] in (["-h"], ["--help"]):
    print(usage); sys.exit(0)
if sys.argv[1:] and sys.argv[1:] != ["--patterns"]:
    print(f"unexpected argument: {sys.argv[1]}\n{usage}", file=sys.stderr); sys.exit(2)

os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
loader = "tests/windows/asi_loader.cpp"
faults = [
 ("scripts\\ searched before the folders below it", loader,
  "    if (recursively)\n      for (const std::wstring& below : entries(gameFolder + sub, true))\n        loadFolder(gameFolder + sub + below + L\"\\\\\", false);\n    loadFolder(gameFolder + sub, false);",
  "    loadFolder(gameFolder + sub, false);\n    if (recursively)\n      for (const std::wstring& below : entries(gameFolder + sub, true))\n        loadFolder(gameFolder + sub + below + L\"\\\\\", false);"),
 ("no update\\ overload", loader,
  "  return isFile(candidate) ? candidate : named;", "  return isFile(candidate) && false ? candidate : named;"),
 ("plugins\\global.ini skipped", loader,
  "L\"plugins\\\\global.ini\",", ""),
 ("the first settings file winning", loader,
  "  for (const std::wstring& file : files)\n    for (Settings& s : settings)",
  "  for (const std::wstring& file : std::vector<std::wstring>(files.rbegin(), files.rend()))\n    for (Settings& s : settings)"),
 ("dinput8.ini read whatever the loader's name", loader,
  "  std::vector<std::wstring> files{ownStem(self) + L\".ini\"};",
  "  std::vector<std::wstring> files{L\"dinput8.ini\"};\n  (void)self;"),
]
if sys.argv[1:] == ["--patterns"]:
    stale = [name for name, path, old, new in faults if old not in open(path).read()]
    for name in stale: print(f"{name}: pattern not found")
    print(f"planted loader fault patterns: {len(faults) - len(stale)} passed, {len(stale)} failed")
    sys.exit(1 if stale else 0)

# A run stopped by a signal still puts the source back (the finally below).
signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
build = "cmake --build --preset windows && cd build/windows && cpack -G ZIP >/dev/null"
missed = []
for name, path, old, new in faults:
    src = open(path).read()
    if old not in src:
        print(f"{name}: pattern not found"); missed.append(name); continue
    open(path, 'w').write(src.replace(old, new, 1))
    try:
        b = subprocess.run(build, shell=True, capture_output=True, text=True)
        if b.returncode:
            print(f"{name}: build failed\n{b.stdout[-800:]}"); missed.append(name); continue
        zips = glob.glob("build/windows/Quorvantellisade-*.zip")
        t = subprocess.run(["tests/shipped/loader_rules.sh", zips[0]], capture_output=True, text=True)
        failing = [l.split()[1].rstrip(':') for l in t.stdout.splitlines() if l.startswith("FAIL")]
        print(f"{name}: {len(failing)} cells fail: {', '.join(failing[:5])}")
        if not failing: missed.append(name)
    finally:
        open(path, 'w').write(src)
subprocess.run(build, shell=True, capture_output=True)
print(f"planted loader faults: {len(faults) - len(missed)} passed, {len(missed)} failed")
sys.exit(1 if missed else 0)

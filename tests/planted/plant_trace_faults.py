#!/usr/bin/env python3
# Plants each fault below in the plug-in, one at a time, rebuilds both builds and reports
# which golden traces catch it, natively (CTest's scenario_ tests) and under Wine (the
# scenario suite). A fault whose pattern no longer matches, or that no trace catches, fails
# the run (exit status 1). Run from the repository root after both presets are configured:
#   tests/planted/plant_trace_faults.py
import os, subprocess, sys

usage = "usage: tests/planted/plant_trace_faults.py [--patterns]   plant each fault and report the golden traces that catch it (--patterns: only check that each fault's pattern is found)"
if sys.argv[1:] in (["-h"], ["--help"]):
    print(usage); sys.exit(0)
if sys.argv[1:] and sys.argv[1:] != ["--patterns"]:
    print(f"unexpected argument: {sys.argv[1]}\n{usage}", file=sys.stderr); sys.exit(2)

os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
faults = [
 ("slot sign-extended", "interface/game_call.h",
  "  return static_cast<std::uint32_t>(value);\n}", "  return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));\n}"),
 ("float one ulp off", "plugin/holster/holster_upkeep.h", "0.052f", "0.05200001f"),
 ("equip order changed", "plugin/holster/holster_pieces.cpp",
  "  applyHolsterPiece(character, beltPiece);\n  applyHolsterPiece(character, cupPiece);",
  "  applyHolsterPiece(character, cupPiece);\n  applyHolsterPiece(character, beltPiece);"),
 ("state file written before the pieces go on", "plugin/holster/controller.cpp",
  "  applyHolsterSet(state.player);\n  state.equipped = true;\n  writeNumberAtLine(stateFilePath, stateLine, 1);",
  "  writeNumberAtLine(stateFilePath, stateLine, 1);\n  applyHolsterSet(state.player);\n  state.equipped = true;"),
]
# --patterns: only that every fault's pattern is found in its file, for CTest, so that a
# change of the source cannot leave a planted fault silently untried.
if sys.argv[1:] == ["--patterns"]:
    stale = [name for name, path, old, new in faults if old not in open(path).read()]
    for name in stale: print(f"{name}: pattern not found")
    print(f"planted fault patterns: {len(faults) - len(stale)} passed, {len(stale)} failed")
    sys.exit(1 if stale else 0)
missed = []
for name, path, old, new in faults:
    src = open(path).read()
    if old not in src: print(name, ": pattern not found"); missed.append(name); continue
    open(path,'w').write(src.replace(old,new,1))
    try:
        b = subprocess.run("cmake --build --preset native && cmake --build --preset windows", shell=True, capture_output=True, text=True)
        if b.returncode: print(name, "build failed", b.stdout[-500:]); missed.append(name); continue
        t = subprocess.run("ctest --preset native -R scenario_", shell=True, capture_output=True, text=True)
        nf = [l.split(' - ')[1].split(' (')[0] for l in t.stdout.splitlines() if ' - ' in l and 'Failed' in l]
        w = subprocess.run("tests/shipped/scenario_suite.sh", shell=True, capture_output=True, text=True)
        wf = sorted(set(l.split(':')[0] for l in w.stdout.splitlines() if 'wine trace differs' in l))
        print(f"{name}: native {nf}; wine {wf}")
        if not nf or not wf: missed.append(name)
    finally:
        open(path,'w').write(src)
subprocess.run("cmake --build --preset native && cmake --build --preset windows", shell=True, capture_output=True)
print(f"planted trace faults: {len(faults) - len(missed)} passed, {len(missed)} failed")
sys.exit(1 if missed else 0)

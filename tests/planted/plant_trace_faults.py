#!/usr/bin/env python3
# Plants each fault below in the plug-in, one at a time, rebuilds both builds and reports
# which golden traces catch it, natively (CTest's scenario_ tests) and under Wine (the
# scenario suite). Run from the repository root after both presets are configured:
#   tests/planted/plant_trace_faults.py
import os, subprocess, sys

usage = "usage: tests/planted/plant_trace_faults.py   plant each fault and report the golden traces that catch it"
if sys.argv[1:] in (["-h"], ["--help"]):
    print(usage); sys.exit(0)
if sys.argv[1:]:
    print(f"unexpected argument: {sys.argv[1]}\n{usage}", file=sys.stderr); sys.exit(2)

os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
faults = [
 ("slot sign-extended", "natives/game_call.h",
  "  return static_cast<std::uint32_t>(value);\n}", "  return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));\n}"),
 ("float one ulp off", "holster/holster_upkeep.h", "0.052f", "0.05200001f"),
 ("equip order changed", "holster/holster_pieces.cpp",
  "  for (const HolsterPiece* piece : holsterPieces) applyHolsterPiece(character, *piece);",
  "  applyHolsterPiece(character, cupPiece); applyHolsterPiece(character, beltPiece); applyHolsterPiece(character, frontCupPiece);"),
 ("state file written before the pieces go on", "holster/controller.cpp",
  "  applyHolsterSet(state.player);\n  state.equipped = true;\n  writeNumberAtLine(stateFilePath, stateLine, 1);",
  "  writeNumberAtLine(stateFilePath, stateLine, 1);\n  applyHolsterSet(state.player);\n  state.equipped = true;"),
]
for name, path, old, new in faults:
    src = open(path).read()
    if old not in src: print(name, ": pattern not found"); continue
    open(path,'w').write(src.replace(old,new,1))
    try:
        b = subprocess.run("cmake --build --preset native && cmake --build --preset windows", shell=True, capture_output=True, text=True)
        if b.returncode: print(name, "build failed", b.stdout[-500:]); continue
        t = subprocess.run("ctest --preset native -R scenario_", shell=True, capture_output=True, text=True)
        nf = [l.split(' - ')[1].split(' (')[0] for l in t.stdout.splitlines() if ' - ' in l and 'Failed' in l]
        w = subprocess.run("tests/shipped/scenario_suite.sh", shell=True, capture_output=True, text=True)
        wf = sorted(set(l.split(':')[0] for l in w.stdout.splitlines() if 'wine trace differs' in l))
        print(f"{name}: native {nf}; wine {wf}")
    finally:
        open(path,'w').write(src)
subprocess.run("cmake --build --preset native && cmake --build --preset windows", shell=True, capture_output=True)

#!/usr/bin/env python3
# The test ASI loader's exports, made from mingw-w64's import libraries of the DLLs it
# answers to (dinput8, winmm, dsound, version): every function each exports, one stub a name
# that jumps through a table the loader fills from Windows' own copy of the DLL it was loaded
# as, so that the game's calls of that DLL, and every other module's, go on as if it were not
# there. DirectInput8Create is the loader's own (asi_loader.cpp).
#   loader_exports.py NM LIBRARY-FOLDER OUT.S OUT.def
import subprocess, sys

nm, libraries, assembly, definition = sys.argv[1:5]
names = []
for dll in ("dinput8", "winmm", "dsound", "version"):
    listing = subprocess.run([nm, f"{libraries}/lib{dll}.a"], check=True, capture_output=True, text=True).stdout
    for line in listing.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] == "I" and parts[2].startswith("__imp_"):
            name = parts[2][len("__imp_"):]
            if name not in names and name != "DirectInput8Create":
                names.append(name)
if len(names) < 200:
    sys.exit(f"loader_exports.py: only {len(names)} exports found in {libraries}")
with open(assembly, "w") as s:
    s.write("# Made by tests/windows/loader_exports.py: one stub an export of the DLLs the loader answers to.\n")
    s.write("  .text\n")
    for i, name in enumerate(names):
        s.write(f"  .globl loader_stub_{i}\nloader_stub_{i}:\n  jmp *loader_table+{8 * i}(%rip)\n")
    s.write("  .data\n  .globl loader_table\n  .p2align 3\nloader_table:\n")
    s.write(f"  .zero {8 * len(names)}\n")
    s.write("  .section .rdata,\"dr\"\n")
    for i, name in enumerate(names):
        s.write(f"loader_name_{i}:\n  .asciz \"{name}\"\n")
    s.write("  .p2align 3\n  .globl loader_names\nloader_names:\n")
    for i in range(len(names)):
        s.write(f"  .quad loader_name_{i}\n")
    s.write(f"  .globl loader_name_count\nloader_name_count:\n  .quad {len(names)}\n")
with open(definition, "w") as d:
    d.write("LIBRARY dinput8.dll\nEXPORTS\nDirectInput8Create\n")
    for i, name in enumerate(names):
        d.write(f"{name}=loader_stub_{i}\n")

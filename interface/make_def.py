#!/usr/bin/env python3
"""Writes one module-definition file of ScriptHookRDR2.dll from interface/host_functions.txt.

  make_def.py LIST KIND OUTPUT [EXTRA-EXPORT...]

KIND: "import-eight" (what our plug-in imports: mingw name == decorated name, for dlltool),
"import-all" (the same for all 17: the bench package's import library), "export" (all 17
exported under their decorated names, and the extra exports named after OUTPUT: the stand-in
host's and the recorder's), "names" (a C++ header pairing them, for a program that looks the
decorated names up at run time: the recorder)."""
import sys


def main():
    if len(sys.argv) < 4 or sys.argv[2] not in ("import-eight", "import-all", "export", "names"):
        sys.exit("usage: make_def.py LIST import-eight|import-all|export|names OUTPUT [EXTRA-EXPORT...]")
    listing, kind, output, extra = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    rows = []
    with open(listing, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if len(words) not in (2, 3) or (len(words) == 3 and words[2] != "eight"):
                sys.exit(f"make_def.py: {listing}: not a host function row: {line.rstrip()}")
            rows.append((words[0], words[1], len(words) == 3))
    if len(rows) != 17 or sum(eight for _, _, eight in rows) != 8:
        sys.exit(f"make_def.py: {listing} holds {len(rows)} host functions, not the 17 (8 of them the plug-in's)")
    if kind == "names":
        lines = [f"// Made by interface/make_def.py from {listing.rsplit('/', 1)[-1]}: do not edit.",
                 "#pragma once", "", "namespace recorder_names {", "",
                 "struct HostName { const char* mingw; const char* decorated; };",
                 "inline constexpr HostName hostNames[] = {"]
        lines += [f'    {{"{mingw}", "{decorated}"}},' for mingw, decorated, _ in rows]
        lines += ["};", "",
                  "// The decorated name of the host function mingw names `mingw`; a name the list lacks",
                  "// does not compile.",
                  "consteval const char* decorated(const char* mingw) {",
                  "  for (const HostName& n : hostNames) {",
                  "    const char *a = n.mingw, *b = mingw;",
                  "    while (*a != '\\0' && *a == *b) ++a, ++b;",
                  "    if (*a == *b) return n.decorated;",
                  "  }",
                  "  throw \"not a host function\";",
                  "}", "", "}  // namespace recorder_names"]
        write(output, "\n".join(lines) + "\n")
        return
    lines = [f"; Made by interface/make_def.py from {listing.rsplit('/', 1)[-1]}: do not edit.",
             "LIBRARY ScriptHookRDR2.dll", "EXPORTS"]
    if kind == "export":
        lines += [f"{decorated} = {mingw}" for mingw, decorated, _ in rows] + extra
    else:
        lines += [f"{mingw} == {decorated}" for mingw, decorated, eight in rows if eight or kind == "import-all"]
    write(output, "\n".join(lines) + "\n")


def write(output, text):
    """Writes the file only when its text changes, so that nothing made from it is made again."""
    try:
        with open(output, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()

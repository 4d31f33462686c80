#!/usr/bin/env python3
# A state file of an exact size in one line-end form, holding 0 on line 1, or the bytes a
# toggle must leave of it: line 1 made 1 and every line ending in CR LF where the file is
# within the writer's 64 KiB bound, the file unchanged past it.
#   tests/shipped/sized_form.py crlf|lf|none SIZE before|after
import sys

bound = 64 * 1024
kind, size, which = sys.argv[1], int(sys.argv[2]), sys.argv[3]
if kind == "crlf":  # CR LF line ends throughout
    lines, last_ended = ["0", "x" * (size - 5)], True
elif kind == "lf":  # LF only, a line every two bytes, the last one without a line end
    count = (size - 2) // 2
    lines, last_ended = ["0"] + ["y"] * count, True
    if size - 2 - 2 * count:
        lines.append("y" * (size - 2 - 2 * count))
        last_ended = False
elif kind == "none":  # one line of a number and spaces, no line end at all
    lines, last_ended = ["0" + " " * (size - 1)], False
else:
    sys.exit(f"unknown form {kind}")
ending = "\r\n" if kind == "crlf" else "\n"
before = ending.join(lines) + (ending if last_ended else "")
assert len(before) == size, (kind, size, len(before))
if which == "after" and size <= bound:
    lines[0] = "1"
    out = "".join(line + "\r\n" for line in lines)
else:
    out = before
sys.stdout.buffer.write(out.encode())

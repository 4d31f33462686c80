#!/usr/bin/env python3
"""Writes a copy of the plug-in's holster pieces with the equip order swapped (the cup before the
belt), for the recording suite's proof that a replay finds the first call that differs:
  plant_equip_swap.py plugin/holster/holster_pieces.cpp OUTPUT"""
import sys

ORDER = "  applyHolsterPiece(character, beltPiece);\n  applyHolsterPiece(character, cupPiece);"
SWAPPED = "  applyHolsterPiece(character, cupPiece);\n  applyHolsterPiece(character, beltPiece);"

if len(sys.argv) != 3:
    sys.exit(__doc__)
source = open(sys.argv[1], encoding="utf-8").read()
if source.count(ORDER) != 1:
    sys.exit(f"plant_equip_swap.py: the equip order is not in {sys.argv[1]} as it was")
open(sys.argv[2], "w", encoding="utf-8").write(source.replace(ORDER, SWAPPED))

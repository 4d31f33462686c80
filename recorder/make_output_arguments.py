#!/usr/bin/env python3
"""Writes recorder/output_arguments_rows.h from a database of the game's script functions in
the public JSON form (alloc8or's rdr3-natives):

  recorder/make_output_arguments.py rdr3-natives.json > recorder/output_arguments_rows.h

A row for every function that has an argument the game writes through (an integer, hash,
float, BOOL or handle pointer: 4 bytes; a Vector3 pointer: three 8-byte slots; an untyped
pointer: whatever bytes of the 256 there the call changed, an array the game fills) or returns a
Vector3 (three result slots) or a text (whose characters the recorder copies). Texts the plug-in passes are left out:
the game writes nothing there."""
import json
import sys

FOUR_BYTES = {"int*", "Hash*", "float*", "BOOL*", "Entity*", "Ped*", "Vehicle*", "Object*", "Blip*", "Player*",
              "Cam*", "Pickup*", "Interior*", "Volume*", "ScrHandle*", "Prompt*", "PropSet*", "AnimScene*",
              "PersChar*", "ItemSet*", "PopZone*", "FireId*"}


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        database = json.load(f)
    rows = []
    for namespace in database.values():
        for hash_text, function in namespace.items():
            kinds = ""
            for param in function.get("params", []):
                kind = param["type"]
                if kind == "Vector3":
                    kinds += "..."
                elif kind == "Vector3*":
                    kinds += "v"
                elif kind in FOUR_BYTES:
                    kinds += "i"
                elif kind == "Any*":
                    kinds += "a"
                else:
                    kinds += "."
            result = {"Vector3": "'v'", "const char*": "'s'"}.get(function.get("return_type"), "0")
            if result != "0" or kinds.strip("."):
                rows.append((int(hash_text, 16), kinds.rstrip("."), result, function.get("name", "")))
    rows.sort()
    print("// Made by recorder/make_output_arguments.py from the public database: do not edit.")
    print("// {hash, the slots the game writes through ('i' 4 bytes, 'v' a vector, 'a' the bytes changed of 256), the result: 'v' a")
    print("// Vector3 (three slots), 's' a text the game keeps, 0 one slot}")
    for hash_value, kinds, result, name in rows:
        print(f'{{0x{hash_value:016X}, "{kinds}", {result}}},  // {name}')


if __name__ == "__main__":
    main()

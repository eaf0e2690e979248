#!/usr/bin/env python3
"""Turns the weighting-table CSV files into constant arrays, each column as floats and as doubles.

Usage: weighting_tables.py OUTPUT.cpp TABLE.csv...

Every column of every file becomes two arrays named after the file and the column; an empty cell is 0. The numbers
are written as the file spells them, so the compiler rounds each to the nearest float (double) exactly as strtof
(strtod) would.
"""
import os
import re
import sys


def literal(text, suffix):
    text = text.strip()
    if text == "":
        return "0.0" + suffix
    if not re.fullmatch(r"[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?", text):
        raise SystemExit(f"not a number: {text!r}")
    if not re.search(r"[.eE]", text):
        text += ".0"
    return text + suffix


def identifier(text):
    return re.sub(r"\W", "_", text)


def main():
    output, files = sys.argv[1], sys.argv[2:]
    arrays, entries = [], []
    for path in sorted(files):
        name = os.path.basename(path)
        with open(path, encoding="utf-8") as f:
            lines = [line.rstrip("\r\n") for line in f if line.strip()]
        header = lines[0].split(",")
        rows = [line.split(",") for line in lines[1:]]
        for row in rows:
            if len(row) != len(header):
                raise SystemExit(f"{name}: a row with {len(row)} cells under {len(header)} columns")
        for c, column in enumerate(header):
            array = identifier(f"{name[:-4]}_{column}")
            for kind, suffix, named in (("float", "f", array), ("double", "", array + "_double")):
                values = ",\n    ".join(literal(row[c], suffix) for row in rows)
                arrays.append(f"constexpr {kind} {named}[] = {{\n    {values}}};\n")
            entries.append(f'    {{"{name}", "{column}", {array}, {array}_double}},\n')
    with open(output, "w", encoding="utf-8") as f:
        f.write("// Generated from the weighting-table CSV files; do not edit.\n")
        f.write('#include "objects/fields/weighting_table_data.h"\n\nnamespace {\n\n')
        f.write("\n".join(arrays))
        f.write("\nconstexpr weighting_table_column columns[] = {\n")
        f.write("".join(entries))
        f.write("};\n\n}  // namespace\n\n")
        f.write("std::span<const weighting_table_column> weighting_table_columns() { return columns; }\n")


main()

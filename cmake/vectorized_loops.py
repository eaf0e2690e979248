#!/usr/bin/env python3
"""Checks that the hot loops are vectorised in the instruction sets their comments name.

Usage: vectorized_loops.py <dump folder> <source folder> <source file>...

Each source file was compiled with -fdump-tree-vect-optimized into <dump folder>/<file name>.vect.
A loop is named by a comment "// vectorised in <sets>" on the line before the line the compiler
reports for it (the loop's "for", or the line of a macro that expands to it), the sets among basic,
avx2 and avx512f. The dump lists the loops it vectorised under the function they were vectorised
in: the versions that run_with_instruction_set builds are the functions with_avx512f and with_avx2,
any other function (with_basic among them) holds the basic version. The check fails for every named loop that a named set
did not vectorise, and for a file that names no loop.
"""

import re
import sys
from pathlib import Path

SETS = ("basic", "avx2", "avx512f")
MARKER = re.compile(r"^\s*// vectorised in ((?:\s*(?:basic|avx2|avx512f))+)\s*$")
VECTORISED = re.compile(r"^(\S+?):(\d+):\d+: optimized: loop vectorized")


def named_loops(source):
    """The loops the file names: line number (from 1) -> (sets, text of the line)."""
    lines = source.read_text().splitlines()
    loops = {}
    for index, line in enumerate(lines[:-1]):
        match = MARKER.match(line)
        if match:
            loops[index + 2] = (set(match.group(1).split()), lines[index + 1].strip())
    return loops


# The versions for an instruction set, clones of them included (with_avx2.isra, with_avx2.constprop).
SET_FUNCTION = re.compile(r"^;; Function instruction_sets_unit::with_(avx512f|avx2)\b")


def set_of_function(header):
    match = SET_FUNCTION.match(header)
    return match.group(1) if match else "basic"


def vectorised_loops(dump, source_name):
    """The lines of the source file whose loops the dump reports vectorised -> the sets."""
    found = {}
    current = "basic"
    for line in dump.read_text().splitlines():
        if line.startswith(";; Function "):
            current = set_of_function(line)
            continue
        match = VECTORISED.match(line)
        if match and Path(match.group(1)).name == source_name:
            found.setdefault(int(match.group(2)), set()).add(current)
    return found


def main(arguments):
    if len(arguments) < 3:
        print(__doc__)
        return 2
    dumps = Path(arguments[0])
    root = Path(arguments[1])
    failures = []
    checked = 0
    for relative in arguments[2:]:
        source = root / relative
        dump = dumps / (Path(relative).name + ".vect")
        loops = named_loops(source)
        if not loops:
            failures.append(f"{relative}: names no loop")
            continue
        if not dump.exists():
            failures.append(f"{relative}: no vectorisation report at {dump}")
            continue
        found = vectorised_loops(dump, source.name)
        for line, (sets, text) in sorted(loops.items()):
            checked += 1
            missing = [s for s in SETS if s in sets and s not in found.get(line, set())]
            if missing:
                failures.append(f"{relative}:{line}: not vectorised in {' '.join(missing)}: {text}")
    for failure in failures:
        print(failure)
    print(f"{checked} loops checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Fails on an include that runs upward through the game's layers.

    python3 tools/check-layering.py            # check; exit 1 on any upward include
    python3 tools/check-layering.py --summary  # also print the upward includes per pair
    python3 tools/check-layering.py --list     # print every upward include, one a line
    python3 tools/check-layering.py --layers FILE  # read another layering file (the checker's tests)

The layers are listed in tools/layering.txt, lowest first, one folder or several folders a
line. An include is upward when the included file lies in a layer above the including file's
layer; every upward include fails. There is no list of exceptions and no file placed in a
layer other than its folder's: a file that belongs to another layer moves to a folder of that
layer, and a lower layer that needs something of a higher one declares an interface the
higher one implements. The [forbidden] pairs must stay apart: each must run upward in the
layer order (so that reordering or merging layers cannot allow it), and no include may join
them.

A game header never includes the engine's umbrella header "cocos2d.h": it includes the engine
headers it needs or declares the engine classes it only names, so that a header does not cost
every file that includes it the whole engine.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "tools", "layering.txt")
# Where quoted includes are looked up, after the including file's own folder.
INCLUDE_ROOTS = ["", "platform/engine"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
UMBRELLA = "cocos2d.h"
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c", ".inl")
SECTIONS = ("layers", "forbidden")


def read_data(path):
    sections = {name: [] for name in SECTIONS}
    problems = []
    current = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("[") and line.endswith("]"):
                current = line[1:-1]
                if current not in sections:
                    problems.append("%s:%d: unknown section [%s]: the file has [layers] and [forbidden] only; an "
                                    "upward include is mended in the code, never listed"
                                    % (os.path.relpath(path, ROOT), number, current))
                    current = "ignored"
                continue
            if current is None:
                problems.append("%s:%d: entry before the first section" % (os.path.relpath(path, ROOT), number))
            elif current in sections:
                sections[current].append((number, line))
    return sections, problems


def parse_pair(text, path, number):
    parts = [p.strip() for p in text.split("->")]
    if len(parts) != 2 or not all(parts):
        sys.exit("%s:%d: expected 'from -> to', got '%s'" % (path, number, text))
    return parts[0], parts[1]


class Layers:
    def __init__(self, entries, path):
        # Each line holds one layer; several folders on one line share it. Only folders.
        self.rank = {}
        self.problems = []
        for rank, (number, line) in enumerate(entries):
            for unit in line.split():
                unit = unit.rstrip("/")
                if not os.path.isdir(os.path.join(ROOT, unit)):
                    self.problems.append("%s:%d: '%s' is no folder of the tree: a layer is made of folders, and a "
                                         "file that belongs to another layer moves into one of its folders"
                                         % (os.path.relpath(path, ROOT), number, unit))
                    continue
                if unit in self.rank:
                    self.problems.append("%s:%d: '%s' is in two layers" % (os.path.relpath(path, ROOT), number, unit))
                self.rank[unit] = rank
        # Longest folder first, so platform/os wins over platform.
        self.units = sorted(self.rank, key=len, reverse=True)

    def unit_of(self, path):
        for unit in self.units:
            if path == unit or path.startswith(unit + "/"):
                return unit
        return None


def resolve(including, included):
    """The repository path of a quoted include, or None for a file outside the tree."""
    candidates = [os.path.join(os.path.dirname(including), included)]
    candidates += [os.path.join(root, included) for root in INCLUDE_ROOTS]
    for candidate in candidates:
        normal = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(ROOT, normal)):
            return normal.replace(os.sep, "/")
    return None


def source_files(layers):
    tops = sorted({unit.split("/")[0] for unit in layers.units})
    for top in tops:
        for folder, _, names in os.walk(os.path.join(ROOT, top)):
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), ROOT).replace(os.sep, "/")


def includes_between_units(layers):
    """(including file, line number, included path, from unit, to unit) for every include that
    leaves its file's folder for another folder of the layers."""
    found = []
    for path in sorted(source_files(layers)):
        unit = layers.unit_of(path)
        if unit is None:
            continue
        with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(path, match.group(1))
                target_unit = layers.unit_of(target) if target else None
                if target_unit is None or target_unit == unit:
                    continue
                found.append((path, number, target, unit, target_unit))
    return found


def umbrella_includes(layers):
    """(header, line number) for every game header that includes the engine's umbrella header."""
    found = []
    for path in sorted(source_files(layers)):
        if not path.endswith((".h", ".hpp")) or layers.unit_of(path) is None or path.startswith("platform/"):
            continue
        with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if match and match.group(1) == UMBRELLA:
                    found.append((path, number))
    return found


def main(argv):
    summary = "--summary" in argv
    listing = "--list" in argv
    layering = DATA
    if "--layers" in argv:
        at = argv.index("--layers")
        if at + 1 >= len(argv):
            sys.exit("--layers needs a file")
        layering = os.path.abspath(argv[at + 1])
    data, failures = read_data(layering)
    layers = Layers(data["layers"], layering)
    failures += layers.problems
    forbidden = set()
    for number, line in data["forbidden"]:
        source, target = parse_pair(line, layering, number)
        known = True
        for unit in (source, target):
            if unit not in layers.rank:
                failures.append("%s:%d: '%s' is no layer" % (os.path.relpath(layering, ROOT), number, unit))
                known = False
        if known and layers.rank[target] <= layers.rank[source]:
            failures.append("%s:%d: %s -> %s is forbidden, yet %s does not lie above %s in [layers]"
                            % (os.path.relpath(layering, ROOT), number, source, target, target, source))
        forbidden.add((source, target))

    upward = []
    for path, number, target, unit, target_unit in includes_between_units(layers):
        if (unit, target_unit) in forbidden:
            failures.append("%s:%d: includes %s: %s must never include %s (tools/layering.txt, [forbidden]); it is "
                            "told through an interface it declares or a game event" % (path, number, target, unit,
                                                                                    target_unit))
        if layers.rank[target_unit] > layers.rank[unit]:
            upward.append((path, number, target, unit, target_unit))
            failures.append("%s:%d: includes %s: %s sits below %s. Move the file to the layer it belongs to, or "
                            "reach the higher layer through an interface, a registration or an event it installs "
                            "(see tools/layering.txt)" % (path, number, target, unit, target_unit))

    for path, number in umbrella_includes(layers):
        failures.append("%s:%d: includes the engine's umbrella header %s: include the engine headers the header "
                        "needs, declare the classes it only names" % (path, number, UMBRELLA))

    if listing:
        for path, _, target, _, _ in upward:
            print("%s -> %s" % (path, target))
    if summary:
        pairs = {}
        for _, _, _, unit, target_unit in upward:
            pairs[(unit, target_unit)] = pairs.get((unit, target_unit), 0) + 1
        for (unit, target_unit), count in sorted(pairs.items()):
            print("%4d  %s -> %s" % (count, unit, target_unit))
        print("%4d  upward includes in all" % len(upward))
    for failure in failures:
        print(failure, file=sys.stderr)
    if failures:
        print("check-layering: %d problem(s)" % len(failures), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Fails on an include that runs upward through the game's layers.

    python3 tools/check-layering.py            # check; exit 1 on a new upward include
    python3 tools/check-layering.py --summary  # also print the upward includes per pair
    python3 tools/check-layering.py --list     # print every upward include, one a line

The layers and the upward includes that still exist are listed in tools/layering.txt. An
include is upward when the included file lies in a layer above the including file's layer.
Every upward include must be listed there as an exception; a listed exception that no longer
exists must be deleted from the list, so the list only shrinks. Some pairs of layers may not
have exceptions at all (the [forbidden] section).
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "tools", "layering.txt")
# Where quoted includes are looked up, after the including file's own folder.
INCLUDE_ROOTS = ["", "platform/engine"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c", ".inl")


def read_data(path):
    sections = {"layers": [], "forbidden": [], "exceptions": []}
    current = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("[") and line.endswith("]"):
                current = line[1:-1]
                if current not in sections:
                    sys.exit("%s:%d: unknown section [%s]" % (path, number, current))
                continue
            if current is None:
                sys.exit("%s:%d: entry before the first section" % (path, number))
            sections[current].append((number, line))
    return sections


def parse_pair(text, path, number):
    parts = [p.strip() for p in text.split("->")]
    if len(parts) != 2 or not all(parts):
        sys.exit("%s:%d: expected 'from -> to', got '%s'" % (path, number, text))
    return parts[0], parts[1]


class Layers:
    def __init__(self, entries):
        # Each line holds one layer; several folders on one line share it.
        self.rank = {}
        for rank, (_, line) in enumerate(entries):
            for unit in line.split():
                self.rank[unit.rstrip("/")] = rank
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


def upward_includes(layers):
    """(including file, line number, included path, from unit, to unit) for every upward include."""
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
                if target_unit is None:
                    continue
                if layers.rank[target_unit] > layers.rank[unit]:
                    found.append((path, number, target, unit, target_unit))
    return found


def main(argv):
    summary = "--summary" in argv
    listing = "--list" in argv
    data = read_data(DATA)
    layers = Layers(data["layers"])
    forbidden = set()
    for number, line in data["forbidden"]:
        source, target = parse_pair(line, DATA, number)
        for unit in (source, target):
            if unit not in layers.rank:
                sys.exit("%s:%d: '%s' is no layer" % (DATA, number, unit))
        forbidden.add((source, target))

    failures = []
    exceptions = {}
    for number, line in data["exceptions"]:
        source, target = parse_pair(line, DATA, number)
        exceptions[(source, target)] = number
        pair = (layers.unit_of(source), layers.unit_of(target))
        if pair in forbidden:
            failures.append("%s:%d: %s -> %s may not be an exception: %s must not include %s"
                            % (os.path.relpath(DATA, ROOT), number, source, target, pair[0], pair[1]))

    upward = upward_includes(layers)
    seen = set()
    for path, number, target, unit, target_unit in upward:
        seen.add((path, target))
        if (path, target) in exceptions:
            continue
        failures.append("%s:%d: includes %s: %s sits below %s. Reach the higher layer through an interface "
                        "or a callback the higher layer installs (see tools/layering.txt)"
                        % (path, number, target, unit, target_unit))
    for (source, target), number in sorted(exceptions.items(), key=lambda item: item[1]):
        if (source, target) not in seen:
            failures.append("%s:%d: %s no longer includes %s upward: delete the exception"
                            % (os.path.relpath(DATA, ROOT), number, source, target))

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

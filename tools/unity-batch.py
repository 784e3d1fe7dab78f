#!/usr/bin/env python3
"""Writes one batch file that compiles several test sources as a single unit.

    unity-batch.py <output> <source root> <source>...

Most of a test source's compile time goes to parsing the same headers (the standard library,
GoogleTest, the engine stand-in); a batch parses them once for all its sources. The batch
first includes every header its sources include, at file scope and in their order, then each
source inside a namespace of its own:

    #include <gtest/gtest.h>
    #include "tests/gui/GuiFixture.h"
    ...
    namespace unity_0 {
    #include "tests/gui/AnalogStickTest.cpp"
    } // namespace unity_0

The headers' own guards skip them when the source includes them again inside the namespace,
and each source's helpers (same names in anonymous namespaces across files) stay apart. Test
names do not change: GoogleTest registers a test by its suite and test names, wherever the
class lives.

A source that cannot live inside a namespace (it opens a named namespace or declares a class
at file scope, so its names would no longer be the ones its headers declare, or it includes a
header under a condition) makes this script fail with the reason; tests/CMakeLists.txt then
lists it among the sources compiled alone.

The output file is written only when its text changes, so an unchanged batch is not compiled
again (the build marks the step as restat).
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CONDITIONAL = re.compile(r'^\s*#\s*(if|ifdef|ifndef)\b')
END_CONDITIONAL = re.compile(r'^\s*#\s*endif\b')


def code_only(text):
    """The text with comments, string and character literals blanked (newlines kept)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i + 2)
            delimiter = text[i + 2:open_paren]
            close = ")" + delimiter + '"'
            j = text.find(close, open_paren)
            j = n if j < 0 else j + len(close)
            out.append('""' + "\n" * text.count("\n", i, j))
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def file_scope_problems(text):
    """Reasons a source cannot be wrapped in a namespace, found at brace depth zero."""
    problems = []
    depth = 0
    code = code_only(text)
    for number, line in enumerate(code.split("\n"), 1):
        stripped = line.strip()
        if depth == 0 and not stripped.startswith("#"):
            opened = re.match(r"(?:inline\s+)?namespace\s+([A-Za-z_][\w:]*)\s*\{", stripped)
            if opened:
                problems.append(f"line {number}: opens namespace {opened.group(1)} at file scope")
            declared = re.match(r"(?:class|struct)\s+([A-Za-z_]\w*)\s*;", stripped)
            if declared:
                problems.append(f"line {number}: declares class {declared.group(1)} at file scope")
            if re.match(r"(?:int|auto)\s+main\s*\(", stripped):
                problems.append(f"line {number}: defines main")
        depth += line.count("{") - line.count("}")
    return problems


def hoisted_includes(path, root, text):
    """The source's include lines, with quoted paths found beside the source made root-relative."""
    lines = []
    conditional = 0
    folder = os.path.dirname(path)
    original = text.split("\n")
    for number, line in enumerate(code_only(text).split("\n"), 1):
        if CONDITIONAL.match(line):
            conditional += 1
        elif END_CONDITIONAL.match(line):
            conditional -= 1
        if not re.match(r"\s*#\s*include\b", line):
            continue
        included = INCLUDE.match(original[number - 1])
        if not included:
            continue
        if conditional:
            raise ValueError(f"line {number}: includes {included.group(2)} under a condition")
        kind, name = included.groups()
        if kind == '"':
            beside = os.path.normpath(os.path.join(folder, name))
            if os.path.isfile(beside):
                name = os.path.relpath(beside, root)
            lines.append(f'#include "{name}"')
        else:
            lines.append(f"#include <{name}>")
    return lines


def main():
    if len(sys.argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    output, root, sources = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3:]
    includes, seen, bodies, failures = [], set(), [], []
    for index, source in enumerate(sources):
        path = os.path.abspath(source)
        relative = os.path.relpath(path, root)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        try:
            problems = file_scope_problems(text)
            for line in hoisted_includes(path, root, text):
                if line not in seen:
                    seen.add(line)
                    includes.append(line)
        except ValueError as error:
            problems = [str(error)]
        failures += [f"{relative}: {problem}" for problem in problems]
        bodies.append(f'namespace unity_{index} {{\n#include "{relative}"\n}} // namespace unity_{index}\n')
    if failures:
        for failure in failures:
            sys.stderr.write(f"unity-batch: {failure}\n")
        sys.stderr.write("unity-batch: list these sources among those compiled alone in tests/CMakeLists.txt\n")
        return 1
    text = (f"// Written by tools/unity-batch.py: {len(sources)} test sources compiled as one unit.\n"
            + "\n".join(includes) + "\n\n" + "\n".join(bodies))
    try:
        with open(output, encoding="utf-8") as f:
            if f.read() == text:
                return 0
    except OSError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    temporary = output + ".tmp"
    with open(temporary, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(temporary, output)
    return 0


if __name__ == "__main__":
    sys.exit(main())

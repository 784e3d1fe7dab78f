#!/usr/bin/env python3
"""Writes every generated layout of the game (the modules of tools/layoutgen/).

    python3 tools/make-layouts.py            # every module
    python3 tools/make-layouts.py dialogs    # only the named modules

Edit the modules, not their output.
"""
import importlib
import os
import pkgutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layoutgen  # noqa: E402


def main(names):
    modules = sorted(m.name for m in pkgutil.iter_modules(layoutgen.__path__))
    for name in names or modules:
        if name not in modules:
            sys.exit("make-layouts: no module '%s' (have: %s)" % (name, ", ".join(modules)))
        importlib.import_module("layoutgen." + name).generate()


if __name__ == "__main__":
    main(sys.argv[1:])

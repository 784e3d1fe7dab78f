#!/usr/bin/env python3
"""Writes every generated picture of the game (the modules of tools/artgen/).

    python3 tools/make-art.py            # every module
    python3 tools/make-art.py dialogs    # only the named modules

Edit the modules, not their output. Modules without generate() (such as pfg, the sprite-sheet
writer) are helpers for the others.
"""
import importlib
import os
import pkgutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artgen  # noqa: E402


def main(names):
    loaded = {m.name: importlib.import_module("artgen." + m.name) for m in pkgutil.iter_modules(artgen.__path__)}
    modules = sorted(name for name, module in loaded.items() if hasattr(module, "generate"))
    for name in names or modules:
        if name not in modules:
            sys.exit("make-art: no module '%s' (have: %s)" % (name, ", ".join(modules)))
        loaded[name].generate()


if __name__ == "__main__":
    main(sys.argv[1:])

#!/usr/bin/env bash
# Fails when a tracked C++ source differs from the house style (.clang-format). The tree is
# formatted with clang-format 14 (Debian 12's); other versions format a few constructs
# differently, so without clang-format-14 the check is skipped rather than failed.
set -euo pipefail
cd "$(dirname "$0")/.."
CLANG_FORMAT="${CLANG_FORMAT:-clang-format-14}"
if ! command -v "$CLANG_FORMAT" >/dev/null 2>&1; then
  echo "format check skipped: $CLANG_FORMAT is not installed"
  exit 0
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z -- '*.cpp' '*.h' '*.c' | xargs -0 -r "$CLANG_FORMAT" --dry-run --Werror
else
  find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 |
    xargs -0 -r "$CLANG_FORMAT" --dry-run --Werror
fi
echo "format check: every source in the house style"

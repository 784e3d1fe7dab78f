#!/usr/bin/env bash
# Configures the clang build with AddressSanitizer, UndefinedBehaviorSanitizer and fuzzer
# coverage (default build-fuzz/) that both the fuzz targets (tools/run-fuzzers.sh) and the
# sanitized test run (tools/run-asan-tests.sh) use, so the game is compiled once for both.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build-fuzz}"
GENERATOR=()
if command -v ninja >/dev/null 2>&1 && [ ! -f "$BUILD_DIR/Makefile" ]; then GENERATOR=(-G Ninja); fi
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
# -O0 with line tables: reports keep their file and line, and the game's batches compile in a
# little more than half the CPU time they take at -O1 (the sanitizers' checks are what the
# optimiser works hardest on). The fuzz targets then run fewer inputs in their seconds, but
# every committed seed still runs first; the damaged-file tests take a little longer.
# Every fuzz target links the whole game library with the sanitizers' runtime: the LLVM linker
# does that in about a quarter of the time the system linker takes (26 -> 6 s a target), which
# on two cores is minutes of the run. Without it the system linker does the same job.
LINKER=()
if command -v ld.lld >/dev/null 2>&1; then LINKER=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld); fi
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" "${GENERATOR[@]}" "${LINKER[@]}" \
  -DSANITIZE=address,undefined -DBUILD_FUZZERS=ON -DBUILD_TESTS=ON -DBUILD_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O0 -gline-tables-only -DNDEBUG" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O0 -gline-tables-only -DNDEBUG" >/dev/null

#!/usr/bin/env bash
# Builds the world and story tests with AddressSanitizer and UndefinedBehaviorSanitizer (in
# build-asan/) and runs the tests that read damaged world documents and damaged scripts, and
# the story runtime's tests (campaigns replaced from a running command, long command runs), and
# the tests that read damaged sprite sheets.
# Set SKIP_ASAN_TESTS=1 to skip.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${SKIP_ASAN_TESTS:-0}" = "1" ]; then
  echo "address sanitizer tests skipped"
  exit 0
fi
BUILD_DIR="${ASAN_BUILD_DIR:-build-asan}"
JOBS="${JOBS:-$(nproc)}"
GENERATOR=()
if command -v ninja >/dev/null 2>&1 && [ ! -f "$BUILD_DIR/Makefile" ]; then GENERATOR=(-G Ninja); fi
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
cmake -S . -B "$BUILD_DIR" "${GENERATOR[@]}" -DSANITIZE=address,undefined -DBUILD_TESTS=ON -DBUILD_BENCH=OFF
cmake --build "$BUILD_DIR" -j "$JOBS" --target test_world test_story test_render
ALSOFT_DRIVERS=null PIXELWORLD_TEST=1 ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" \
  "$BUILD_DIR/tests/test_world" --gtest_filter='WorldDocument*:GameBoard*:GameClock*'
ALSOFT_DRIVERS=null PIXELWORLD_TEST=1 ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" \
  "$BUILD_DIR/tests/test_story"
ALSOFT_DRIVERS=null PIXELWORLD_TEST=1 ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" \
  "$BUILD_DIR/tests/test_render" --gtest_filter='PFG*'

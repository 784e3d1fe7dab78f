#!/usr/bin/env bash
# Builds the foundation tests, the video kit's tests, the REST client's request coordinator
# tests and the board step's bands (the particle step, the velocity pass and the fluid levelling
# side by side on 1, 2 and 4 workers) with ThreadSanitizer (in build-tsan/) and runs the tests
# that use worker threads. Set
# SKIP_THREAD_TESTS=1 to skip, BUILD_ONLY=1 to build them without running them.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${SKIP_THREAD_TESTS:-0}" = "1" ]; then
  echo "thread sanitizer tests skipped"
  exit 0
fi
BUILD_DIR="${TSAN_BUILD_DIR:-build-tsan}"
JOBS="${JOBS:-$(nproc)}"
GENERATOR=()
if command -v ninja >/dev/null 2>&1 && [ ! -f "$BUILD_DIR/Makefile" ]; then GENERATOR=(-G Ninja); fi
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
# -O1 with line tables only (-g1): the races are reported with their functions and lines, and
# the game library, which the board's bands need, compiles in far less time than at -O2 -g.
cmake -S . -B "$BUILD_DIR" "${GENERATOR[@]}" -DSANITIZE=thread -DBUILD_TESTS=ON -DBUILD_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target test_foundation_threads test_video_threads test_online_threads \
  test_world_threads
if [ "${BUILD_ONLY:-0}" = "1" ]; then exit 0; fi
ALSOFT_DRIVERS=null PIXELWORLD_TEST=1 TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan-suppressions.txt" \
  "$BUILD_DIR/tests/test_foundation_threads"
ALSOFT_DRIVERS=null PIXELWORLD_TEST=1 TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan-suppressions.txt" \
  "$BUILD_DIR/tests/test_video_threads"
ALSOFT_DRIVERS=null PIXELWORLD_TEST=1 TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan-suppressions.txt" \
  "$BUILD_DIR/tests/test_online_threads"
ALSOFT_DRIVERS=null PIXELWORLD_TEST=1 TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan-suppressions.txt" \
  "$BUILD_DIR/tests/test_world_threads"

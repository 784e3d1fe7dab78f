#!/usr/bin/env bash
# Builds the tests that read damaged and hostile files with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang, in build-fuzz/, the build the fuzz targets share) and runs
# them: every case of tests/outside, the world document tests, the story runtime's tests
# (damaged scripts, campaigns replaced from a running command, long command runs) and the
# tests that read damaged sprite sheets, the game modes' world files (hostile maps, undo
# boards, play-test restores), the lasers (mirror loops, removed emitters, the puzzle restored
# from its emitter's handler), the profile's tests (damaged saves set aside, copies that
# share no node), the walkers whose platform graph is rebuilt under them and the scenes torn
# down with popups still open (the game closed while the main menu's tutorial dialog speaks),
# all in one test program (test_damaged_files) built from just those sources. Set
# SKIP_ASAN_TESTS=1 to skip, BUILD_ONLY=1 to build the program without running it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${SKIP_ASAN_TESTS:-0}" = "1" ]; then
  echo "address sanitizer tests skipped"
  exit 0
fi
BUILD_DIR="${FUZZ_BUILD_DIR:-build-fuzz}"
JOBS="${JOBS:-$(nproc)}"
bash tools/configure-sanitized.sh "$BUILD_DIR"
cmake --build "$BUILD_DIR" -j "$JOBS" --target test_damaged_files
if [ "${BUILD_ONLY:-0}" = "1" ]; then exit 0; fi
export ALSOFT_DRIVERS=null PIXELWORLD_TEST=1
export ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1"
# The cases split into one share per job (GoogleTest's sharding), run side by side: each
# share's output is kept and shown whole when it fails.
export GTEST_TOTAL_SHARDS="$JOBS"
pids=()
for ((shard = 0; shard < JOBS; shard++)); do
  GTEST_SHARD_INDEX="$shard" "$BUILD_DIR/tests/test_damaged_files" >"$BUILD_DIR/damaged-files-$shard.log" 2>&1 &
  pids+=($!)
done
status=0
for ((shard = 0; shard < JOBS; shard++)); do
  if wait "${pids[$shard]}"; then
    grep -E '^\[  PASSED  \]' "$BUILD_DIR/damaged-files-$shard.log" | sed "s/^/share $shard: /"
  else
    echo "share $shard of test_damaged_files FAILED:"
    cat "$BUILD_DIR/damaged-files-$shard.log"
    status=1
  fi
done
exit "$status"

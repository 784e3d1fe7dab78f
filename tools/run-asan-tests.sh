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
# all in one test program (test_damaged_files) built from just those sources; then the online
# service's own tests (test_service), which start the sanitized service program itself, against
# SQLite and, when PIXELWORLD_TEST_POSTGRES names a server, PostgreSQL. Set SKIP_ASAN_TESTS=1 to
# skip, BUILD_ONLY=1 to build the programs without running them.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${SKIP_ASAN_TESTS:-0}" = "1" ]; then
  echo "address sanitizer tests skipped"
  exit 0
fi
BUILD_DIR="${FUZZ_BUILD_DIR:-build-fuzz}"
JOBS="${JOBS:-$(nproc)}"
bash tools/configure-sanitized.sh "$BUILD_DIR"
cmake --build "$BUILD_DIR" -j "$JOBS" --target test_damaged_files test_service
if [ "${BUILD_ONLY:-0}" = "1" ]; then exit 0; fi
export ALSOFT_DRIVERS=null PIXELWORLD_TEST=1
export ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1"
# The cases split into one share per job (GoogleTest's sharding), run side by side: each
# share's output is kept and shown whole when it fails.
export GTEST_TOTAL_SHARDS="$JOBS"
status=0
run_shares() {
  local program="$1"
  local pids=()
  for ((shard = 0; shard < JOBS; shard++)); do
    GTEST_SHARD_INDEX="$shard" "$BUILD_DIR/tests/$program" >"$BUILD_DIR/$program-$shard.log" 2>&1 &
    pids+=($!)
  done
  for ((shard = 0; shard < JOBS; shard++)); do
    if wait "${pids[$shard]}"; then
      grep -E '^\[  PASSED  \]' "$BUILD_DIR/$program-$shard.log" | sed "s/^/$program share $shard: /"
    else
      echo "share $shard of $program FAILED:"
      cat "$BUILD_DIR/$program-$shard.log"
      status=1
    fi
  done
}
run_shares test_damaged_files
# The service programs the tests start write what the sanitizers find to files of their own
# (their output goes to the tests' throw-away folders): any such file fails the run.
REPORTS="$BUILD_DIR/service-sanitizer-reports"
rm -rf "$REPORTS"
mkdir -p "$REPORTS"
started=$SECONDS
export ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$REPORTS/report" UBSAN_OPTIONS="$UBSAN_OPTIONS:log_path=$REPORTS/report"
run_shares test_service
echo "test_service under the sanitizers: $((SECONDS - started)) s"
if compgen -G "$REPORTS/report*" >/dev/null; then
  echo "the sanitizers reported in the service or its tests:"
  cat "$REPORTS"/report*
  status=1
fi
exit "$status"

#!/usr/bin/env bash
# Builds the fuzz targets (clang with AddressSanitizer and UndefinedBehaviorSanitizer, in
# build-fuzz/) and runs each for the given number of seconds on its committed seeds.
#
#   bash tools/run-fuzzers.sh <seconds> [target ...]
#
# Targets are the names under fuzz/ without "fuzz_" (e.g. png layout); default: all. The
# working corpus grows in build-fuzz/corpus/<target>/ (seeded from fuzz/corpus/<target>/);
# a crash, a leak, a time-out or memory above the limit stops the run, leaves its input in
# build-fuzz/artifacts/<target>/ and makes the script fail. Set FUZZ_JOBS to run that many
# targets at once (default 1). Set SKIP_FUZZERS=1 to skip, BUILD_ONLY=1 to build the targets
# without running them.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${SKIP_FUZZERS:-0}" = "1" ]; then
  echo "fuzzers skipped"
  exit 0
fi
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 <seconds> [target ...]" >&2
  exit 2
fi
SECONDS_PER_TARGET="$1"
shift
BUILD_DIR="${FUZZ_BUILD_DIR:-build-fuzz}"
JOBS="${JOBS:-$(nproc)}"
FUZZ_JOBS="${FUZZ_JOBS:-1}"

if [ $# -gt 0 ]; then
  TARGETS=("$@")
else
  TARGETS=()
  for source in fuzz/fuzz_*.cpp; do
    name="$(basename "$source" .cpp)"
    TARGETS+=("${name#fuzz_}")
  done
fi

bash tools/configure-sanitized.sh "$BUILD_DIR"
BUILD_TARGETS=()
for target in "${TARGETS[@]}"; do BUILD_TARGETS+=("fuzz_$target"); done
cmake --build "$BUILD_DIR" -j "$JOBS" --target "${BUILD_TARGETS[@]}"
if [ "${BUILD_ONLY:-0}" = "1" ]; then exit 0; fi

# Scratch files of the targets go to memory when it can be had.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ALSOFT_DRIVERS=null PIXELWORLD_TEST=1
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

run_one() {
  local target="$1"
  local corpus="$BUILD_DIR/corpus/$target" artifacts="$BUILD_DIR/artifacts/$target/"
  mkdir -p "$corpus" "$artifacts"
  local log="$BUILD_DIR/fuzz-$target.log"
  # -close_fd_mask=1: the loaders' own prints to standard output are dropped.
  if "$BUILD_DIR/fuzz/fuzz_$target" "$corpus" "fuzz/corpus/$target" \
      -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$artifacts" >"$log" 2>&1; then
    local runs
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
    echo "fuzz_$target: ${SECONDS_PER_TARGET} s, $runs runs, nothing found"
  else
    echo "fuzz_$target: FAILED (see $log and $artifacts)"
    tail -40 "$log"
    return 1
  fi
}

status=0
running=0
for target in "${TARGETS[@]}"; do
  run_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$FUZZ_JOBS" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit "$status"

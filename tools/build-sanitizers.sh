#!/usr/bin/env bash
# Builds what the sanitizer runs run (build-tsan/ and build-fuzz/: the thread tests, the
# damaged-files program, the service with its own tests and every fuzz target) without running
# anything. .ci/run starts it
# in the background at the lowest priority; a build that fails here fails again, with its
# whole message, when its run builds.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD_ONLY=1 bash tools/run-thread-tests.sh
BUILD_ONLY=1 bash tools/run-asan-tests.sh
BUILD_ONLY=1 bash tools/run-fuzzers.sh 0
exit 0

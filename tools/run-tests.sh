#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh -DBUILD_TESTS=ON "$@"
BUILD_DIR="${BUILD_DIR:-build}"
JOBS="${JOBS:-$(nproc)}"
# The null audio device; under tests the game opens no link in a browser.
export ALSOFT_DRIVERS=null PIXELWORLD_TEST=1
cd "$BUILD_DIR"
echo "=== $(date +%T): tests"
# The campaign levels on their two extra seeds (the label campaign-seeds) only where asked for
# with PIXELWORLD_CAMPAIGN_SEEDS=1, as .ci/run does: in the same ctest run, so that the longest
# tests start first on every core.
SELECT=(-LE campaign-seeds)
if [ "${PIXELWORLD_CAMPAIGN_SEEDS:-0}" = 1 ]; then SELECT=(); fi
# Each test's outcome, skips included, in Testing/results.xml (CI counts the play tests that ran).
CTEST=(ctest --output-on-failure -j "$JOBS" --output-junit "$PWD/Testing/results.xml" "${SELECT[@]}")
# Rendering tests need a display; run under a virtual X server when none is present.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x800x24" "${CTEST[@]}"
else
  "${CTEST[@]}"
fi

#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it from the repository root
# (the game reads GameResources/ from its working directory).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
BUILD_TESTS=OFF
bash tools/build.sh -DBUILD_TESTS=OFF -DBUILD_BENCH=OFF
BUILD_DIR="${BUILD_DIR:-build}"
exec "$BUILD_DIR/bin/pixelworld" "$@"

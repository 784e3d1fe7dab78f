#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it from the repository root
# (the game reads GameResources/ from its working directory).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
export BUILD_DIR="${BUILD_DIR:-build-game}"
bash tools/build.sh -DBUILD_TESTS=OFF -DBUILD_BENCH=OFF
exec "$BUILD_DIR/bin/pixelworld" "$@"

#!/usr/bin/env bash
# Builds the game's online service and starts it in the foreground on 127.0.0.1:47443 over HTTPS,
# with SQLite in its data folder ($XDG_DATA_HOME/pixelworld-service, or $PIXELWORLD_SERVICE_DATA).
# The first start makes a self-signed certificate there (cert.pem), which the game is given to
# trust. Extra arguments go to the service, for example:
#
#   bash tools/run-service.sh --database postgresql://user@dbhost/pixelworld --listen 0.0.0.0
#   bash tools/run-service.sh --help
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
BUILD_DIR="${BUILD_DIR:-build-game}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
GENERATOR=()
if command -v ninja >/dev/null 2>&1 && [ ! -f "$BUILD_DIR/Makefile" ]; then GENERATOR=(-G Ninja); fi
cmake -S . -B "$BUILD_DIR" "${GENERATOR[@]}" -DBUILD_TESTS=OFF -DBUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" --target pixelworld-service
DATA="${PIXELWORLD_SERVICE_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/pixelworld-service}"
exec "$BUILD_DIR/bin/pixelworld-service" --data "$DATA" "$@"

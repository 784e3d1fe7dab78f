#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need (only the missing ones).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev lld
  libgtest-dev libgmock-dev libbenchmark-dev
  libjsoncpp-dev zlib1g-dev libssl-dev libcurl4-openssl-dev
  libopenal-dev libogg-dev libvorbis-dev libtheora-dev libyuv-dev
  libconcurrentqueue-dev libbox2d-dev
  libglew-dev libglfw3-dev libfreetype-dev libpng-dev
  libegl-dev libegl-mesa0 libgl1-mesa-dri libgl-dev
  xvfb xauth fonts-dejavu-core fonts-noto-cjk python3
  libcpp-httplib-dev libsqlite3-dev libpqxx-dev postgresql
)

# Wanted but not required: the format check (tools/check-format.sh) skips without it.
OPTIONAL=(clang-format-14)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

optional_missing=()
for p in "${OPTIONAL[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    optional_missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ] && [ ${#optional_missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
if [ ${#optional_missing[@]} -gt 0 ]; then
  echo "Installing if available: ${optional_missing[*]}"
  $SUDO apt-get install -y -q --no-install-recommends "${optional_missing[@]}" ||
    echo "Not available: ${optional_missing[*]} (the checks that use them are skipped)"
fi

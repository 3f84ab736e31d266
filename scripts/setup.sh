#!/usr/bin/env bash
# Installs the Debian packages Tarvio needs (when missing) and builds it.
#   scripts/setup.sh [BUILD_DIR]       default build directory: build
#   scripts/setup.sh --packages        only the packages
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}

PACKAGES=(
  build-essential cmake pkg-config git clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libssl-dev
  libicu-dev libexpat1-dev libcairo2-dev libpango1.0-dev libsdl2-dev
  libzxing-dev libzbar-dev libgumbo-dev zlib1g-dev
  fonts-wqy-microhei fonts-dejavu-core fonts-noto-color-emoji
  xvfb xauth openssl tzdata
  libglib2.0-dev dbus-daemon
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[ "$BUILD_DIR" != --packages ] || exit 0

JOBS=${JOBS:-$(nproc 2>/dev/null || echo 4)}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"

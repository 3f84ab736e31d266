#!/usr/bin/env bash
# Sets up (packages, format check, build) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
scripts/setup.sh --packages
scripts/check-format.sh
scripts/lint-layers.sh
scripts/setup.sh "$BUILD_DIR"
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 4)}
cd "$BUILD_DIR"
ctest --output-on-failure -j "$JOBS" "$@"

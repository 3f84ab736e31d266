#!/usr/bin/env bash
# Sets up (packages, format check, build) and runs every test: each case in a process of its
# own (CTest), then each test program whole with its cases shuffled (scripts/test-whole.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
scripts/setup.sh --packages
scripts/check-format.sh
scripts/lint-layers.sh
scripts/setup.sh "$BUILD_DIR"
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 4)}
(cd "$BUILD_DIR" && ctest --output-on-failure -j "$JOBS" "$@")
# A run narrowed by CTest arguments (-R NAME) wants only those cases.
if [ $# -eq 0 ]; then scripts/test-whole.sh "$BUILD_DIR"; fi

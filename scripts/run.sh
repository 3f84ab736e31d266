#!/usr/bin/env bash
# Sets up (packages, build) and runs the app.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
scripts/setup.sh "$BUILD_DIR"
exec "$BUILD_DIR/app/tarvio" "$@"

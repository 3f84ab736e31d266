#!/usr/bin/env bash
# Sets up (packages, format check, build) and runs every test: each case in a process of its
# own (CTest), then each test program whole with its cases shuffled (scripts/test-whole.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
# Said before anything else: the first build compiles the whole project, with the tests,
# benchmarks and fuzz targets.
# (A build that scripts/run.sh made holds only the programs: the first run here still builds
# the rest, so only a whole build of this script's, marked at its end, counts.)
BUILT_MARK="$BUILD_DIR/.whole-build-done"
if [ -f "$BUILT_MARK" ]; then
  echo "test: bringing $BUILD_DIR up to date (quick when little changed), then running every" \
    "test" >&2
else
  echo "test: first run: installing missing packages and building the whole project (tests," \
    "benchmarks and fuzz targets too) in $BUILD_DIR; this takes several minutes (over ten on" \
    "a busy machine). Later runs rebuild only what changed." >&2
fi
scripts/setup.sh --packages
scripts/check-format.sh
scripts/lint-layers.sh
scripts/setup.sh "$BUILD_DIR"
touch "$BUILT_MARK"
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 4)}
(cd "$BUILD_DIR" && ctest --output-on-failure -j "$JOBS" "$@")
# A run narrowed by CTest arguments (-R NAME) wants only those cases.
if [ $# -eq 0 ]; then scripts/test-whole.sh "$BUILD_DIR"; fi

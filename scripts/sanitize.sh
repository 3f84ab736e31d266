#!/usr/bin/env bash
# Builds the tests with sanitizers and runs them; CI runs this after the normal suite (.ci/run).
#   asan  AddressSanitizer + UndefinedBehaviorSanitizer with the leak check, the whole suite
#         (build-asan)
#   tsan  ThreadSanitizer over the tests of the code that runs on several threads: run loop and
#         queues, files and user defaults, record store, HTTP engine and request pipeline,
#         services, the data-access object (build-tsan)
#
#   scripts/sanitize.sh [asan] [tsan]     default: both
#   JOBS=N                                parallel jobs (default: the number of cores)
#   SANITIZE_CLEAN=1                      remove each sanitizer build once its run has passed
#                                         (CI: keeps the disk the builds need at once small)
set -euo pipefail
cd "$(dirname "$0")/.."
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(asan tsan)
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 4)}
BUILD_DIR=${BUILD_DIR:-build}

# Packages, and the normal build: the ThreadSanitizer run talks to its sample server.
scripts/setup.sh "$BUILD_DIR"

configure() {
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIO_BUILD_BENCH=OFF "${@:2}" \
    ${CMAKE_ARGS:-} >/dev/null
}

for kind in "${kinds[@]}"; do
  case "$kind" in
    asan)
      echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
      configure build-asan -DTARVIO_SANITIZE=ON
      cmake --build build-asan -j "$JOBS"
      (cd build-asan &&
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
          ctest --output-on-failure -j "$JOBS")
      if [ "${SANITIZE_CLEAN:-0}" = 1 ]; then rm -rf build-asan; fi
      ;;
    tsan)
      echo "== ThreadSanitizer"
      targets=(test_platform_core test_platform_foundation test_platform_data test_platform_net
               test_platform_services test_net test_net_pipeline test_store)
      configure build-tsan -DTARVIO_SANITIZE_THREAD=ON
      cmake --build build-tsan -j "$JOBS" --target "${targets[@]}"
      # The sample server is a tool, not the app: the normal build's serves these tests. The
      # fuzz inputs' runners are not among the targets (the asan run replays them).
      server="$(pwd)/$BUILD_DIR/tools/query-server/tarvio-query-server"
      (cd build-tsan &&
        TARVIO_QUERY_SERVER_BIN="$server" ctest --output-on-failure -j "$JOBS" -E '_NOT_BUILT$|^fuzz_inputs\.')
      if [ "${SANITIZE_CLEAN:-0}" = 1 ]; then rm -rf build-tsan; fi
      ;;
    *)
      echo "scripts/sanitize.sh: unknown kind '$kind' (asan, tsan)" >&2
      exit 2
      ;;
  esac
done

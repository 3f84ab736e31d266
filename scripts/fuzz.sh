#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (AddressSanitizer and UBSan) in build-fuzz/
# and runs each for a while, one after the other, on one core. Crashing, slow and memory-hungry
# inputs land in build-fuzz/artifacts/TARGET/; once mended, copy them into
# fuzz/regressions/TARGET/ (gzip the large ones) so that ctest tries them on every build.
#   scripts/fuzz.sh [SECONDS_PER_TARGET [TARGET...]]    default: 60 seconds, every target
# Needs clang and libclang-rt-14-dev; the normal build never does.
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_EACH=${1:-60}
[ $# -gt 0 ] && shift
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
  TARGETS=(answer_json property_list xml_reader base64_cipher script_parser web_page server_request)
fi
if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ is not installed (apt-get install clang libclang-rt-14-dev)" >&2
  exit 1
fi

BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
cmake -S . -B "$BUILD" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIO_FUZZ=ON -DTARVIO_BUILD_TESTS=OFF \
  -DTARVIO_BUILD_BENCH=OFF ${CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD" -j "${FUZZ_JOBS:-4}" --target fuzz_all

status=0
for t in "${TARGETS[@]}"; do
  corpus="$BUILD/corpus/$t"
  artifacts="$BUILD/artifacts/$t"
  mkdir -p "$corpus" "$artifacts"
  # The bundle's own files are honest inputs too (the same folders as fuzz/CMakeLists.txt).
  inputs=("fuzz/seeds/$t")
  case $t in
    property_list) inputs+=(resources) ;;
    web_page) inputs+=(resources/pages) ;;
  esac
  echo "== $t: ${SECONDS_EACH}s"
  # Inputs up to 64 KB: deep enough to find unbounded recursion under the sanitizers, which
  # take more stack per call than the normal build. A run stops at its first finding.
  if ! "$BUILD/fuzz/fuzz_$t" "$corpus" "${inputs[@]}" -max_total_time="$SECONDS_EACH" \
      -max_len=65536 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$artifacts/" \
      -print_final_stats=1 >"$BUILD/fuzz-$t.log" 2>&1; then
    echo "   finding in $artifacts (log: $BUILD/fuzz-$t.log)"
    status=1
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$BUILD/fuzz-$t.log" | sed 's/^/   /'
  echo "   corpus: $(ls "$corpus" | wc -l) inputs"
done
exit $status

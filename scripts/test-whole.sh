#!/usr/bin/env bash
# Runs every test program whole, once, its cases in a shuffled order (besides CTest, which runs
# each case in a process of its own), so that no case passes only because of the order it runs
# in or fails because of what an earlier one left behind.
#   scripts/test-whole.sh [BUILD_DIR]     default: build (or $BUILD_DIR)
#   TEST_SEED=N scripts/test-whole.sh     the shuffle of an earlier run again
# A failing program's output is printed with the seed that shuffled it.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-${BUILD_DIR:-build}}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 4)}
SEED=${TEST_SEED:-$(( (RANDOM << 15 | RANDOM) % 99999 + 1 ))}

mapfile -t programs < <(find "$BUILD_DIR/tests" -type f -name 'test_*' -perm -u+x | sort)
if [ ${#programs[@]} -eq 0 ]; then
  echo "test-whole: no test programs under $BUILD_DIR/tests (build first)" >&2
  exit 1
fi
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
echo "Running ${#programs[@]} test programs whole, shuffled with seed $SEED"
printf '%s\n' "${programs[@]}" |
  xargs -P "$JOBS" -I{} sh -c \
    'p="$1"; n=$(basename "$p"); if "$p" --gtest_shuffle --gtest_random_seed="$2" >"$3/$n.log" 2>&1; then echo ok >"$3/$n.rc"; else echo failed >"$3/$n.rc"; fi' \
    sh {} "$SEED" "$logs"
failed=0
for p in "${programs[@]}"; do
  n=$(basename "$p")
  if [ "$(cat "$logs/$n.rc" 2>/dev/null)" != ok ]; then
    failed=$((failed + 1))
    echo "---- $n failed when run whole (TEST_SEED=$SEED):"
    grep -E '^\[  FAILED  \]|Failure|Segmentation|Aborted' "$logs/$n.log" | head -40 || true
    tail -5 "$logs/$n.log"
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "$failed of ${#programs[@]} test programs failed when run whole (TEST_SEED=$SEED)"
  exit 1
fi
echo "All ${#programs[@]} test programs passed run whole (seed $SEED)"

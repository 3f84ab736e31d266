#!/usr/bin/env bash
# Checks that every C++ file of the project follows .clang-format. Quick (a few seconds), so
# scripts/test.sh runs it before building. `scripts/check-format.sh --fix` formats them in place.
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find app bench fuzz net platform query records store tests tools util \
                         widgets -name '*.cpp' -o -name '*.h' | sort)
fi
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "scripts/check-format.sh: files above differ from .clang-format; run scripts/check-format.sh --fix" >&2
  exit 1
fi

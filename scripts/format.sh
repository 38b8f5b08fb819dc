#!/usr/bin/env bash
# format.sh [--check]: applies the house style (.clang-format) to every C and
# C++ source of the tree; with --check changes nothing and fails, listing the
# files, when one is not formatted.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.h' '*.hpp' '*.c' '*.cpp')
[ ${#files[@]} -eq 0 ] && exit 0
if [ "${1:-}" = "--check" ]; then
  # One clang-format a file, spread over the cores: a serial pass over the
  # tree takes minutes.
  mapfile -t bad < <(printf '%s\0' "${files[@]}" |
    xargs -0 -n 16 -P "$(nproc)" sh -c \
      'for f; do clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"; done' _ |
    sort)
  if [ ${#bad[@]} -gt 0 ]; then
    printf 'not formatted (run scripts/format.sh): %s\n' "${bad[@]}"
    exit 1
  fi
  exit 0
fi
printf '%s\0' "${files[@]}" | xargs -0 clang-format -i

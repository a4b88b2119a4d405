#!/usr/bin/env bash
# Formats the tree's C and C++ sources with clang-format and the style in
# .clang-format.  With --check, changes nothing and lists the files that are
# not formatted (exit status 1 when there are any).
#
#   scripts/format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "format.sh: clang-format is not installed" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h' | grep -v '^fuzz/corpus/')
if [ "${1:-}" = "--check" ]; then
  status=0
  for file in "${files[@]}"; do
    if ! clang-format --style=file "$file" | cmp -s - "$file"; then
      echo "$file"
      status=1
    fi
  done
  exit $status
fi
clang-format --style=file -i "${files[@]}"

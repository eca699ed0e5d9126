#!/bin/bash
# Fails when a C++ file of the project differs from what .clang-format makes
# of it; lists the files. tools/check-format.sh --fix rewrites them instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
format=$(command -v clang-format-14 || command -v clang-format || true)
[ -n "$format" ] || { echo "clang-format not found (package clang-format-14)"; exit 1; }
cd "$root"
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h' | grep -v '^./build')
if [ "${1:-}" = --fix ]; then
  "$format" -i "${files[@]}"
  exit 0
fi
# One clang-format process for all files: starting one per file cost most of
# a minute. Each difference is reported as "FILE:LINE:COL: error: ...".
if ! report=$("$format" --dry-run --Werror "${files[@]}" 2>&1); then
  bad=$(printf '%s\n' "$report" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
  [ -n "$bad" ] || { printf '%s\n' "$report"; exit 1; }
  printf 'not formatted by .clang-format: %s\n' $bad
  echo "run tools/check-format.sh --fix"
  exit 1
fi
echo "clang-format: ${#files[@]} files checked"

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
bad=()
for f in "${files[@]}"; do
  "$format" --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  printf 'not formatted by .clang-format: %s\n' "${bad[@]}"
  echo "run tools/check-format.sh --fix"
  exit 1
fi
echo "clang-format: ${#files[@]} files checked"

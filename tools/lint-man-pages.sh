#!/bin/bash
# Fails when mandoc finds anything at warning level or above in a manual page
# of docs/man; prints what it found.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
command -v mandoc >/dev/null || { echo "mandoc not found (package mandoc, tools/packages.sh)"; exit 1; }
shopt -s nullglob
pages=("$root"/docs/man/*.1)
[ ${#pages[@]} -gt 0 ] || { echo "no manual pages in $root/docs/man"; exit 1; }
report=$(mandoc -T lint -W warning "${pages[@]}" 2>&1)
status=$?
if [ -n "$report" ] || [ $status -ne 0 ]; then
  echo "$report"
  echo "mandoc -T lint: exit status $status"
  exit 1
fi

#!/bin/bash
# Installs the build into a scratch prefix and fails unless it holds exactly
# every program and its manual page: for each page docs/man/NAME.1, the
# files bin/NAME and MANDIR/man1/NAME.1, and nothing else.
# Usage: tools/check-install.sh BUILD_DIR MANDIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
mandir=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

expected=$(for page in "$root"/docs/man/*.1; do
  name=$(basename "$page" .1)
  echo "bin/$name"
  echo "$mandir/man1/$name.1"
done | sort)
installed=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort)
if [ "$installed" != "$expected" ]; then
  echo "cmake --install does not give exactly the programs and their manual pages:"
  diff <(echo "$expected") <(echo "$installed") | sed -n 's/^< /missing:    /p; s/^> /unexpected: /p'
  exit 1
fi
for page in "$root"/docs/man/*.1; do
  cmp -s "$page" "$prefix/$mandir/man1/$(basename "$page")" || { echo "installed page differs: $page"; exit 1; }
done
for program in $(echo "$expected" | grep '^bin/'); do
  [ -x "$prefix/$program" ] || { echo "not executable: $program"; exit 1; }
done

#!/bin/bash
# Builds every program (the update tool, vlhdph2013-check and any other),
# creates the sample hotel database for the embedded engine and starts the
# tool on it (interactive mode; needs a display).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

"$root/tools/packages.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug
cmake --build "$build" -j"$(nproc)" --target programs

mkdir -p "$build/demo"
hotel="$build/demo/hotel.fdb"
if [ "${1:-}" = "--fresh" ] || [ ! -e "$hotel" ]; then
  bash "$root/hoteldb/create-hoteldb.sh" "$hotel"
fi
# The default alias VLH points at the sample hotel on this workstation.
if [ ! -e "$build/aliases.conf" ]; then
  printf '# Workstation aliases of the demo: name = connection string\nVLH = %s\n' "$hotel" > "$build/aliases.conf"
fi
exec "$build/vlhdph2013"

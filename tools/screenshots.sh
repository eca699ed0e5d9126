#!/bin/bash
# Renders the main window (as it opens, after a full run and after a run whose
# statements all failed), the five notices, the failure notice and the box of
# other attachments to PNG files, offscreen, against a fresh sample hotel.
# Usage: tools/screenshots.sh [OUTDIR]   (default build/screenshots)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
out=${1:-$build/screenshots}

"$root/tools/packages.sh"
cmake -S "$root" -B "$build" > /dev/null
cmake --build "$build" -j"$(nproc)" --target vlh_screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$root/hoteldb/create-hoteldb.sh" "$work/hotel.fdb" > /dev/null
"$build/tools/vlh_screenshots" "$out" "$work/hotel.fdb"

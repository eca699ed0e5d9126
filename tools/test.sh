#!/bin/bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (CMakePresets.json, preset "asan", in build-asan/) and runs every test
# there once: unit, database, widget, program, reliability, fuzz and static
# checks. One build and one pass keep CI well under its time limit on a
# 2-core machine; the sanitizers watch every test while it runs.
# Usage: tools/test.sh [extra ctest arguments]
# VLH_SANITIZERS=0 builds and tests a plain Debug build in build/ instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/tools/packages.sh" clang-tidy-14 clang-format-14
cd "$root"
if [ "${VLH_SANITIZERS:-1}" != 0 ]; then
  preset=asan
else
  preset=debug
fi
# The tests run against a Firebird 4.0 server beside Firebird 3; its chroot is
# made once per machine (minutes, mostly waiting for the network) while the
# build runs, and reused after.
bash tests/server/firebird4-chroot.sh > /dev/null &
firebird4=$!
cmake --preset "$preset"
cmake --build --preset "$preset" -j"$(nproc)"
wait "$firebird4" || { echo "cannot make the Firebird 4.0 test server's chroot" >&2; exit 1; }
ctest --preset "$preset" -j"$(nproc)" "$@"

#!/bin/bash
# Builds everything and runs every test (unit, database, widget, program,
# reliability, static checks), then builds the same tests with
# AddressSanitizer and UndefinedBehaviorSanitizer (CMakePresets.json, preset
# "asan", in build-asan/) and runs them again.
# Usage: tools/test.sh [extra ctest arguments]
# VLH_SANITIZERS=0 leaves the sanitizer build out (a quicker local run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

"$root/tools/packages.sh" clang-tidy-14 clang-format-14
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug
cmake --build "$build" -j"$(nproc)"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" "$@"

if [ "${VLH_SANITIZERS:-1}" != 0 ]; then
  cd "$root"
  cmake --preset asan
  cmake --build --preset asan -j"$(nproc)"
  # The static checks look at the sources, not at the build: once is enough.
  ctest --preset asan -j"$(nproc)" -LE static "$@"
fi

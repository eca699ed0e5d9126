#!/bin/bash
# Runs clang-tidy (.clang-tidy at the top) over the sources of process/, db/, settings/, text/,
# update/ and check/, using the compile commands of a build directory.
# Usage: tools/clang-tidy.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?build directory}
tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
[ -n "$tidy" ] || { echo "clang-tidy not found (package clang-tidy-14)"; exit 1; }
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json"; exit 1; }

cd "$root"
files=$(ls process/*.cpp db/*.cpp settings/*.cpp text/*.cpp update/*.cpp inspect/*.cpp backup/*.cpp check/*.cpp)
# gcc's options that clang does not know are not findings.
echo "$files" | xargs -P "$(nproc)" -n 1 "$tidy" -p "$build" --quiet \
  --extra-arg=-Wno-unknown-warning-option --extra-arg=-Wno-unused-command-line-argument
echo "clang-tidy: $(echo "$files" | wc -l) files checked"

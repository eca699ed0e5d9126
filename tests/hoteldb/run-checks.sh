#!/usr/bin/env bash
# Creates a throwaway hotel database and runs SQL check files against it.
#
#   run-checks.sh CREATE_SCRIPT [--empty] [--expect-error TEXT] CHECK.sql...
#
# The database lives in a temporary directory that is removed afterwards.
# The check files run in order, each in its own isql session with -bail, so
# the first failing check ends the run with a non-zero exit code. With --expect-error the
# roles turn around: the run passes only if isql fails and its error output
# contains TEXT, which shows that a failing check is really reported.
set -euo pipefail

usage() {
  echo "usage: $(basename "$0") CREATE_SCRIPT [--empty] [--expect-error TEXT] CHECK.sql..." >&2
  exit 2
}

[[ $# -ge 2 ]] || usage
create="$1"
shift
create_args=()
expect_error=""
checks=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --empty) create_args+=(--empty) ;;
    --expect-error) [[ $# -ge 2 ]] || usage; expect_error="$2"; shift ;;
    *) checks+=("$1") ;;
  esac
  shift
done
[[ ${#checks[@]} -gt 0 ]] || usage

isql="${ISQL:-$(command -v isql-fb || true)}"
[[ -n "$isql" ]] || { echo "isql-fb not found; set ISQL" >&2; exit 1; }
export ISQL="$isql"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
db="$tmp/hotel.fdb"

bash "$create" "$db" "${create_args[@]}"

run_all() {
  local f
  for f in "${checks[@]}"; do
    "$isql" -bail -q -ch UTF8 -user SYSDBA -i "$f" "$db" || return 1
  done
}

if [[ -z "$expect_error" ]]; then
  run_all
  echo "hotel database checks passed: ${checks[*]##*/}"
  exit 0
fi

if run_all >"$tmp/out" 2>"$tmp/err"; then
  echo "expected the checks to fail, but they passed" >&2
  exit 1
fi
if ! grep -qF -- "$expect_error" "$tmp/err"; then
  echo "the checks failed, but without the expected text: $expect_error" >&2
  cat "$tmp/err" >&2
  exit 1
fi
echo "failing check reported as expected"

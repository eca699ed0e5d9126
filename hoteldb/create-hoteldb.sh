#!/usr/bin/env bash
# Creates a hotel database from scratch for the embedded Firebird engine.
#
#   create-hoteldb.sh OUT.fdb [--empty]
#
# OUT.fdb is deleted first if it exists. The schema and the stored procedures
# are always loaded; the sample hotel only without --empty. isql-fb is taken
# from $ISQL, else from PATH. Any SQL error stops the script with a non-zero
# exit code.
set -euo pipefail

usage() {
  echo "usage: $(basename "$0") OUT.fdb [--empty]" >&2
  exit 2
}

out=""
empty=0
for arg in "$@"; do
  case "$arg" in
    --empty) empty=1 ;;
    -*) usage ;;
    *) [[ -z "$out" ]] || usage; out="$arg" ;;
  esac
done
[[ -n "$out" ]] || usage

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

isql="${ISQL:-}"
if [[ -n "$isql" ]]; then
  if ! isql="$(command -v "$isql")"; then
    echo "$(basename "$0"): ISQL=${ISQL} is not an executable" >&2
    exit 1
  fi
else
  isql="$(command -v isql-fb || true)"
  if [[ -z "$isql" ]]; then
    echo "$(basename "$0"): isql-fb not found on PATH; set ISQL to its path" >&2
    exit 1
  fi
fi

# The same path goes into CREATE DATABASE and to every isql call; made
# absolute, it names one file whatever the working directory.
outdir="$(dirname "$out")"
if [[ ! -d "$outdir" ]]; then
  echo "$(basename "$0"): directory $outdir does not exist" >&2
  exit 1
fi
db="$(cd "$outdir" && pwd)/$(basename "$out")"
rm -f "$db"

# Embedded access: the user name decides the owner, no password is checked.
export ISC_USER=SYSDBA
unset ISC_PASSWORD

run_sql() {
  "$isql" -bail -q -ch UTF8 -user SYSDBA "$@"
}

# Quotes in the path are doubled for the SQL string literal.
printf "SET SQL DIALECT 1;\nCREATE DATABASE '%s' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;\n" \
  "${db//\'/\'\'}" | run_sql

files=(schema.sql objects.sql)
if [[ $empty -eq 0 ]]; then
  files+=(sample.sql)
fi
for f in "${files[@]}"; do
  run_sql -i "$here/$f" "$db"
done

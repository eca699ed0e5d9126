#!/usr/bin/env bash
# Creates a hotel database from scratch for the embedded Firebird engine.
#
#   create-hoteldb.sh OUT.fdb [--empty] [--charset WIN1250|NONE]
#
# OUT.fdb is deleted first if it exists. The schema and the stored procedures
# are always loaded; the sample hotel only without --empty. The database's
# default character set is WIN1250, the code page of Czech hotel databases;
# --charset NONE makes one of the older kind that declares no character set
# and holds the Windows-1250 bytes as they came. isql-fb is taken from $ISQL,
# else from PATH. Any SQL error stops the script with a non-zero exit code.
#
# With HOTELDB_SERVER set (host/port, "127.0.0.1/3051"), the database is made
# by that server, as SYSDBA with the password in ISC_PASSWORD: a server of
# another version writes its own on-disk structure (Firebird 4.0 opens no
# database that Firebird 3 made). OUT.fdb is then a path as the server sees it.
set -euo pipefail

usage() {
  echo "usage: $(basename "$0") OUT.fdb [--empty] [--charset WIN1250|NONE]" >&2
  exit 2
}

out=""
empty=0
charset=WIN1250
while [[ $# -gt 0 ]]; do
  case "$1" in
    --empty) empty=1; shift ;;
    --charset)
      [[ $# -ge 2 && ( "$2" == WIN1250 || "$2" == NONE ) ]] || usage
      charset=$2; shift 2 ;;
    -*) usage ;;
    *) [[ -z "$out" ]] || usage; out="$1"; shift ;;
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
target=$db
if [[ -n "${HOTELDB_SERVER:-}" ]]; then
  target="$HOTELDB_SERVER:$db"
else
  unset ISC_PASSWORD
fi

# The scripts are UTF-8. Into a WIN1250 database the server converts the
# text itself; a NONE database takes bytes as they come, so the scripts are
# turned into Windows-1250 first, as a Czech workstation would have sent them.
# isql drops bytes above 127 that it reads from a pipe, so it always gets a
# file.
converted=""
trap '[[ -z "$converted" ]] || rm -f "$converted"' EXIT
run_script() {
  if [[ $charset == NONE ]]; then
    [[ -n "$converted" ]] || converted="$(mktemp)"
    iconv -f UTF-8 -t CP1250 "$1" > "$converted"
    "$isql" -bail -q -ch NONE -user SYSDBA -i "$converted" "$target"
  else
    "$isql" -bail -q -ch UTF8 -user SYSDBA -i "$1" "$target"
  fi
}

# Quotes in the path are doubled for the SQL string literal.
printf "SET SQL DIALECT 1;\nCREATE DATABASE '%s' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET %s;\n" \
  "${target//\'/\'\'}" "$charset" | "$isql" -bail -q -user SYSDBA

files=(schema.sql objects.sql)
if [[ $empty -eq 0 ]]; then
  files+=(sample.sql)
fi
for f in "${files[@]}"; do
  run_script "$here/$f"
done

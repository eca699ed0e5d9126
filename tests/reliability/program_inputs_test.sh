#!/bin/bash
# The real program, unattended, with DPH.ini and aliases.conf files as they
# may be found on a workstation, and with a log it cannot write. The database
# is missing on purpose: the engine error of the first statement names the
# connection string that the settings selected, so each case shows which
# alias the program took, without a server.
# Usage: program_inputs_test.sh PATH/TO/vlhdph2013
set -u
program=$1
work=$(mktemp -d)
trap 'chattr -i "$work/tool/VLHDPH2013.log" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
# Qt's own note about a missing runtime directory is not the program's.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

mkdir "$work/tool"
cp "$program" "$work/tool/vlhdph2013"
log="$work/tool/VLHDPH2013.log"
secret='Tajne-7f3Q-heslo'

# Every alias a case may select, each to its own missing file.
aliases() {
  printf 'VLH = %s/vlh-default.fdb\nHotel = %s/hotel.fdb\nHo = %s/ho.fdb\n' "$work" "$work" "$work"
}

# run NAME EXPECTED-FILE EXPECTED-BOX: runs the program on the DPH.ini and
# aliases.conf in place; checks exit code, the selected database, whether the
# settings box came, and that the password shows nowhere.
run() {
  local name=$1 expected=$2 box=$3
  rm -f "$log"
  timeout 120 "$work/tool/vlhdph2013" x > "$work/out.txt" 2> "$work/err.txt"
  local rc=$?
  # Every case selects a missing database: each statement fails (exit 2).
  [ $rc -eq 2 ] || { fail "$name: exit code $rc"; cat "$work/err.txt" | head -5; return; }
  tr -d '\r' < "$log" | tail -n 1 | grep -q '| KONEC          | $' || fail "$name: the run did not end"
  local first
  first=$(grep -a -m1 '| ENGINE ERROR   | ' "$log")
  case "$first" in
    *"$work/$expected"*) ;;
    *) fail "$name: expected $expected, first error: ${first:0:300}" ;;
  esac
  if [ "$box" = box ]; then
    grep -a -q 'AliasName = ' "$work/err.txt" || fail "$name: no settings box"
  else
    grep -a -q 'AliasName = ' "$work/err.txt" && fail "$name: unexpected settings box"
  fi
  grep -a -q -- "$secret" "$log" "$work/out.txt" "$work/err.txt" && fail "$name: the password shows"
  grep -a -q -E 'AddressSanitizer|runtime error' "$work/err.txt" && fail "$name: sanitizer report"
}

# DPH.ini --------------------------------------------------------------------
aliases > "$work/tool/aliases.conf"

head -c 65536 /dev/urandom | tr -d '[' > "$work/tool/DPH.ini"
run "DPH.ini of random bytes" vlh-default.fdb nobox

head -c 65536 /dev/zero > "$work/tool/DPH.ini"
run "DPH.ini of NUL bytes" vlh-default.fdb nobox

printf '[Params]\nAlias=Ho\0tel\nPassword=%s\n' "$secret" > "$work/tool/DPH.ini"
run "NUL inside the alias" ho.fdb box

printf '\xEF\xBB\xBF[Params]\r\nAlias=Hotel\r\nPassword=%s\r\n' "$secret" > "$work/tool/DPH.ini"
run "byte-order mark" hotel.fdb box

{ printf '[Params]\nJunk='; head -c 1048576 /dev/zero | tr '\0' 'j'; printf '\nAlias=Hotel\nPassword=%s' "$secret"; } \
  > "$work/tool/DPH.ini"
run "a line of a megabyte, no final line end" hotel.fdb box

printf '[Params]\nAlias=Hotel\nAlias=Ho\nPassword=%s\n[params]\nAlias=VLH\n' "$secret" > "$work/tool/DPH.ini"
run "duplicate sections and keys" hotel.fdb box

printf '[Params]\rAlias=Hotel\rPassword=%s\r' "$secret" > "$work/tool/DPH.ini"
run "CR-only line ends" hotel.fdb box

rm -f "$work/tool/DPH.ini"; mkdir "$work/tool/DPH.ini"
run "DPH.ini is a directory" vlh-default.fdb nobox
grep -q "DPH.ini je adresář, ne soubor" "$work/err.txt" || fail "DPH.ini is a directory: not said: $(head -c 300 "$work/err.txt")"
rmdir "$work/tool/DPH.ini"

# aliases.conf ---------------------------------------------------------------
printf '[Params]\nPassword=%s\n' "$secret" > "$work/tool/DPH.ini"

{ head -c 65536 /dev/urandom | tr -d '\n\r{}'; printf '\n'; aliases; } > "$work/tool/aliases.conf"
run "aliases.conf with a line of random bytes" vlh-default.fdb nobox

printf '\xEF\xBB\xBFVLH = %s/vlh-default.fdb\rHotel = %s/hotel.fdb' "$work" "$work" > "$work/tool/aliases.conf"
run "aliases.conf: byte-order mark, CR-only, no final line end" vlh-default.fdb nobox

printf 'vlh = %s/vlh-default.fdb\0junk\nVLH = %s/second.fdb\n' "$work" "$work" > "$work/tool/aliases.conf"
run "aliases.conf: NUL and a second VLH" vlh-default.fdb nobox

printf '# old: \0VLH = %s/second.fdb\nVLH = %s/vlh-default.fdb\n' "$work" "$work" > "$work/tool/aliases.conf"
run "aliases.conf: NUL inside a comment" vlh-default.fdb nobox

{ printf '# '; head -c 1048576 /dev/zero | tr '\0' 'c'; printf '\n'; aliases; } > "$work/tool/aliases.conf"
run "aliases.conf: a comment of a megabyte" vlh-default.fdb nobox

# The log -------------------------------------------------------------------
aliases > "$work/tool/aliases.conf"
rm -f "$log"
mkdir "$log"
timeout 120 "$work/tool/vlhdph2013" x > "$work/out.txt" 2> "$work/err.txt"
rc=$?
# Standard error says that the database (which is missing) could not be
# reached, and nothing of the lost lines.
[ $rc -eq 2 ] || fail "log is a directory: exit code $rc"
grep -qv 'nepodařilo se připojit k databázi' "$work/err.txt" &&
  fail "log is a directory: the lost lines were reported: $(head -c 300 "$work/err.txt")"
rmdir "$log"

: > "$log"
if chattr +i "$log" 2>/dev/null; then
  timeout 120 "$work/tool/vlhdph2013" x > "$work/out.txt" 2> "$work/err.txt"
  rc=$?
  chattr -i "$log"
  [ $rc -eq 2 ] || fail "immutable log: exit code $rc"
  [ -s "$log" ] && fail "immutable log: written all the same"
  grep -qv 'nepodařilo se připojit k databázi' "$work/err.txt" &&
    fail "immutable log: the lost lines were reported: $(head -c 300 "$work/err.txt")"
  # Writable again: the next run logs as usual.
  timeout 120 "$work/tool/vlhdph2013" x > /dev/null 2>&1
  tr -d '\r' < "$log" | tail -n 1 | grep -q '| KONEC          | $' || fail "log not resumed after the immutable flag went"
else
  echo "SKIP: chattr +i is not supported here; the immutable-log case is left out"
fi

[ $failures -eq 0 ] && echo "all program input checks passed"
exit $failures

#!/bin/bash
# The real programs from folders and on database paths as Czech hotels name
# them (Czech letters, blanks, a Windows-1250 byte), under every locale
# setting, embedded and on one private server; a relative database path of
# aliases.conf started from another working directory; a trigger of the
# hotel's whose exception text holds control characters; a log that cannot
# take all lines.
# Usage: program_paths_test.sh vlhdph2013 vlhdph2013-check vlhdph2013-fleet create-hoteldb.sh
set -u
program=$1 check=$2 fleet=$3 create_db=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../server/private-server.sh"
work=$(mktemp -d)
trap 'stop_private_server; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
# The embedded engine's lock files stay in the test's own folder.
export FIREBIRD_LOCK="$work/lock"
mkdir "$work/lock"

bash "$create_db" "$work/sample.fdb" > "$work/create.txt" 2>&1 || { cat "$work/create.txt"; exit 1; }

# install FOLDER: the three programs in FOLDER.
install() {
  mkdir -p "$1" && cp "$program" "$check" "$fleet" "$1/" || { fail "cannot install into $1"; return 1; }
}
# settings FOLDER TARGET [PASSWORD]: DPH.ini and aliases.conf (UTF-8).
settings() {
  printf '[Params]\r\nUser=SYSDBA\r\nPassword=%s\r\n' "${3:-masterkey}" > "$1/DPH.ini"
  printf 'VLH = %s\n' "$2" > "$1/aliases.conf"
}
# in_locale SETTING COMMAND...: the command with only that locale setting.
in_locale() {
  local setting=$1; shift
  case "$setting" in
    unset) env -u LANG -u LANGUAGE -u LC_ALL -u LC_CTYPE "$@" ;;
    *) env -u LANG -u LANGUAGE -u LC_CTYPE LC_ALL="$setting" "$@" ;;
  esac
}
ended() { tr -d '\r' < "$1/VLHDPH2013.log" | tail -n 1 | grep -q '| KONEC          | $'; }

# The Czech locale of the hotel's workstations is one of them, always: a
# machine without it fails here (tools/packages.sh generates it).
locales=(unset C C.UTF-8 cs_CZ.UTF-8)
if ! locale -a 2>/dev/null | grep -qix 'cs_CZ.utf-\?8'; then
  echo "FAIL: the locale cs_CZ.UTF-8 is not installed here; run tools/packages.sh"
  exit 1
fi

# 1. Folders and database paths, embedded: the unattended run and the
#    pre-flight, under every locale setting.
czech_folder="$work/Stažené/DPH 2013"
czech_db="$work/Účetní data/hotel-ž.fdb"
mkdir -p "$work/Účetní data"
cp "$work/sample.fdb" "$czech_db"
cp "$work/sample.fdb" "$work/ascii.fdb"
install "$work/ascii"
settings "$work/ascii" "$work/ascii.fdb"
install "$czech_folder"
settings "$czech_folder" "$czech_db"
for folder in "$work/ascii" "$czech_folder"; do
  settings_to_try=("${locales[@]}")
  [ "$folder" = "$work/ascii" ] && settings_to_try=(unset)
  for setting in "${settings_to_try[@]}"; do
    name="${folder#"$work"/}, locale $setting"
    rm -f "$folder/VLHDPH2013.log"
    (cd / && in_locale "$setting" timeout 300 "$folder/vlhdph2013" x) > "$work/out.txt" 2>&1
    rc=$?
    [ $rc -eq 0 ] || fail "$name: x ended with $rc: $(head -c 400 "$work/out.txt")"
    ended "$folder" || fail "$name: the log does not end with KONEC"
    (cd / && in_locale "$setting" timeout 120 "$folder/vlhdph2013-check" preflight) > "$work/out.txt" 2>&1
    rc=$?
    [ $rc -eq 0 ] || fail "$name: preflight ended with $rc: $(tail -c 400 "$work/out.txt")"
  done
done
rates=$(isql-fb -q -user SYSDBA "$czech_db" <<< "select count(*) from fbs_vat where vat_rate in (15, 21);" |
  grep -E '^ +[0-9]+ *$' | tr -d ' ')
[ "$rates" = 2 ] || fail "the Czech database was not updated (new rates: '$rates')"

# aliases.conf saved in Windows-1250 names the same Czech path.
printf 'VLH = %s\n' "$czech_db" | iconv -f UTF-8 -t WINDOWS-1250 > "$czech_folder/aliases.conf"
rm -f "$czech_folder/VLHDPH2013.log"
(cd / && in_locale C timeout 300 "$czech_folder/vlhdph2013" x) > "$work/out.txt" 2>&1
rc=$?
[ $rc -eq 0 ] || fail "Windows-1250 aliases.conf: x ended with $rc: $(head -c 400 "$work/out.txt")"

# A folder whose name holds a Windows-1250 byte ("č" as 0xE8): no file of the
# program can be named in it; the programs say so, naming the folder.
bad_folder=$(printf '%s/DPH\xe8' "$work")
install "$bad_folder"
settings "$bad_folder" "$work/ascii.fdb"
(cd / && timeout 60 "$bad_folder/vlhdph2013" x) > "$work/out.txt" 2> "$work/err.txt"
rc=$?
[ $rc -eq 1 ] || fail "Windows-1250 folder: x ended with $rc"
grep -q 'DPH\\xe8' "$work/err.txt" && grep -q 'UTF-8' "$work/err.txt" ||
  fail "Windows-1250 folder: x does not name the folder: $(head -c 400 "$work/err.txt")"
(cd / && timeout 60 "$bad_folder/vlhdph2013-check" preflight) > "$work/out.txt" 2> "$work/err.txt"
rc=$?
[ $rc -eq 2 ] || fail "Windows-1250 folder: preflight ended with $rc"
grep -q 'DPH\\xe8' "$work/err.txt" ||
  fail "Windows-1250 folder: preflight does not name the folder: $(head -c 400 "$work/err.txt")"

# 2. A relative database path lies beside the program, whatever the working
#    directory: the decoy in the working directory stays untouched.
install "$work/relative"
cp "$work/sample.fdb" "$work/relative/hotel.fdb"
settings "$work/relative" hotel.fdb
mkdir "$work/elsewhere"
cp "$work/sample.fdb" "$work/elsewhere/hotel.fdb"
decoy=$(md5sum < "$work/elsewhere/hotel.fdb")
(cd "$work/elsewhere" && timeout 300 "$work/relative/vlhdph2013" x) > "$work/out.txt" 2>&1
rc=$?
[ $rc -eq 0 ] || fail "relative path: x ended with $rc: $(head -c 400 "$work/out.txt")"
[ "$(md5sum < "$work/elsewhere/hotel.fdb")" = "$decoy" ] || fail "relative path: the decoy changed"
grep -a -q "$work/relative/hotel.fdb" "$work/relative/VLHDPH2013.log" 2>/dev/null ||
  [ "$(md5sum < "$work/relative/hotel.fdb")" != "$decoy" ] ||
  fail "relative path: the database beside the program was not updated"
rates=$(isql-fb -q -user SYSDBA "$work/relative/hotel.fdb" <<< "select count(*) from fbs_vat where vat_rate in (15, 21);" |
  grep -E '^ +[0-9]+ *$' | tr -d ' ')
[ "$rates" = 2 ] || fail "relative path: the database beside the program has no new rates ('$rates')"

# 3. A trigger of the hotel's raises an exception whose text holds CR, LF,
#    ESC, an OSC title and BEL: the log's ENGINE ERROR line stays one line.
cp "$work/sample.fdb" "$work/relative/hotel.fdb"
isql-fb -q -user SYSDBA "$work/relative/hotel.fdb" > "$work/isql.txt" 2>&1 <<'SQL'
create exception E_FORGED 'forged';
set term ^;
create trigger CISSLUZ_FORGED for CISSLUZ before update as
begin
  exception E_FORGED 'x' || ascii_char(13) || '31.12.2012 23:59:59 | KONEC          | ' ||
    ascii_char(10) || ascii_char(27) || '[2J' || ascii_char(27) || ']0;title' || ascii_char(7) ||
    'end';
end^
set term ;^
commit;
SQL
[ -s "$work/isql.txt" ] && fail "cannot make the trigger: $(cat "$work/isql.txt")"
rm -f "$work/relative/VLHDPH2013.log"
(cd / && timeout 300 "$work/relative/vlhdph2013" x) > "$work/out.txt" 2>&1
rc=$?
[ $rc -eq 2 ] || fail "forged exception: x ended with $rc"
log="$work/relative/VLHDPH2013.log"
grep -a -q 'ENGINE ERROR   | .*x 31.12.2012 23:59:59 | KONEC          |  *\[2J' "$log" ||
  fail "forged exception: no ENGINE ERROR line holding its text: $(grep -a 'ENGINE ERROR' "$log" | head -c 400)"
[ "$(tr -d '\r' < "$log" | grep -a -c '| KONEC          | $')" -eq 1 ] ||
  fail "forged exception: a line of the log ends like KONEC that is no end"
LC_ALL=C grep -a -q $'[\x01-\x08\x0b\x0c\x0e-\x1f\x7f]' "$log" && fail "forged exception: control characters in the log"
LC_ALL=C grep -a -c $'\r' "$log" | grep -qx "$(wc -l < "$log")" ||
  fail "forged exception: a CR that does not end a line"
grep -a -q $'\x1b' "$work/out.txt" && fail "forged exception: ESC on standard error"

# 4. A log that loses lines: said on standard error at the end, exit code 0
#    included. A log near the file-size limit stands for a full disk (the
#    limit stops root too; its signal is ignored, so the write fails).
rm -f "$log"
cp "$work/sample.fdb" "$work/relative/hotel.fdb"
head -c $((20 * 1024 * 1024 - 3000)) /dev/zero | tr '\0' 'x' > "$log"
(cd / && trap '' XFSZ && ulimit -f $((20 * 1024)) && timeout 300 "$work/relative/vlhdph2013" x) \
  > "$work/out.txt" 2> "$work/err.txt"
rc=$?
[ $rc -eq 0 ] || fail "full log: x ended with $rc: $(head -c 300 "$work/err.txt")"
grep -q 'nepodařilo zapsat všechny řádky' "$work/err.txt" ||
  fail "full log: standard error does not say the log lost lines: $(head -c 300 "$work/err.txt")"
rm -f "$log"; mkdir "$log"
(cd / && timeout 300 "$work/relative/vlhdph2013" x) > "$work/out.txt" 2> "$work/err.txt"
rc=$?
[ $rc -eq 0 ] || fail "log is a directory: x ended with $rc"
grep -q 'nepodařilo zapsat všechny řádky' "$work/err.txt" ||
  fail "log is a directory: standard error does not say it"
rmdir "$log"
(cd / && timeout 300 "$work/relative/vlhdph2013" x) > "$work/out.txt" 2> "$work/err.txt"
[ -s "$work/err.txt" ] && fail "a log that took every line: standard error says $(head -c 300 "$work/err.txt")"

# 5. One private server: the Czech database path from the Czech folder, no
#    locale set; the pre-flight; and a fleet hotel on that path.
if [ -x /usr/sbin/firebird ]; then
  start_private_server "$work/server" || exit 1
  cp "$work/sample.fdb" "$czech_db"
  settings "$czech_folder" "127.0.0.1/$SERVER_PORT:$czech_db" "$SERVER_PASSWORD"
  rm -f "$czech_folder/VLHDPH2013.log"
  (cd / && in_locale unset timeout 300 "$czech_folder/vlhdph2013" x) > "$work/out.txt" 2>&1
  rc=$?
  [ $rc -eq 0 ] || fail "server: x ended with $rc: $(head -c 400 "$work/out.txt")"
  (cd / && in_locale C timeout 120 "$czech_folder/vlhdph2013-check" preflight) > "$work/out.txt" 2>&1
  rc=$?
  [ $rc -eq 0 ] || fail "server: preflight ended with $rc: $(tail -c 400 "$work/out.txt")"
  printf '[praha]\ndatabase = 127.0.0.1/%s:%s\nuser = SYSDBA\npassword = %s\n' \
    "$SERVER_PORT" "$czech_db" "$SERVER_PASSWORD" > "$czech_folder/hotely.ini"
  chmod go-rwx "$czech_folder/hotely.ini"
  (cd / && in_locale unset timeout 300 "$czech_folder/vlhdph2013-fleet" "$czech_folder/hotely.ini" \
    preflight --out "$czech_folder/výsledky") > "$work/out.txt" 2>&1
  rc=$?
  [ $rc -eq 0 ] || fail "server: fleet preflight ended with $rc: $(tail -c 400 "$work/out.txt")"
else
  fail "Firebird server not installed (package firebird3.0-server)"
fi

[ $failures -eq 0 ] && echo "all path checks passed"
exit $failures

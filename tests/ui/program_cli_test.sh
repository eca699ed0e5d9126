#!/bin/bash
# Runs the built program the way an unattended job does: no display, any
# argument. Usage: program_cli_test.sh PATH/TO/vlhdph2013 PATH/TO/create-hoteldb.sh
set -u
program=$1
create_db=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cp "$program" "$work/vlhdph2013"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
cd /   # the log and the settings must not follow the working directory

# Unreachable database: all eight steps, an engine error per statement, exit
# 2; standard error has one line, the program's own, that names the database
# it could not reach and why, and no count of failed statements. A scheduled
# task has no login session: no runtime folder, and no note of Qt's about it.
echo "VLH = $work/missing.fdb" > "$work/aliases.conf"
env -u XDG_RUNTIME_DIR timeout 120 "$work/vlhdph2013" x > "$work/out.txt" 2> "$work/err.txt"
rc=$?
[ $rc -eq 2 ] || fail "unreachable database: exit code $rc, expected 2"
[ "$(wc -l < "$work/err.txt")" -eq 1 ] ||
  fail "standard error is not the one line of the program: $(cat "$work/err.txt")"
grep -q "^vlhdph2013: nepodařilo se připojit k databázi VLH ($work/missing.fdb), žádný příkaz nebyl proveden\. Ověřte, .*Firebird: .*missing.fdb.*\. Podrobnosti jsou v souboru VLHDPH2013.log.$" "$work/err.txt" ||
  fail "no never-connected line on standard error: $(cat "$work/err.txt")"
grep -q 'selhal' "$work/err.txt" && fail "a count of failed statements: $(cat "$work/err.txt")"
# A reader of standard error that went away never decides the exit code.
timeout 120 "$work/vlhdph2013" x 2>&1 | true
rc=${PIPESTATUS[0]}
[ $rc -eq 2 ] || fail "standard error to a closed pipe: exit code $rc, expected the run's 2"
log="$work/VLHDPH2013.log"
grep -q '| SPUSTENI AKT.  | $' <(tr -d '\r' < "$log") || fail "no start line"
grep -q '|                | Automaticky mod$' <(tr -d '\r' < "$log") || fail "no automatic-mode line"
tail -n 1 "$log" | tr -d '\r' | grep -q '| KONEC          | $' || fail "log does not end with KONEC"
grep -q '| ENGINE ERROR   | ' "$log" || fail "no engine error logged"
grep -q '|      volba a   | ' "$log" || fail "step 7 did not take option a"
[ -e /VLHDPH2013.log ] && fail "log written to the working directory"

# --help, -h and --version answer and end: no settings read, no connection,
# no log. Any other argument, even one that looks like them, is the update.
for arg in --help -h --version; do
  rm -f "$log"
  timeout 60 "$work/vlhdph2013" "$arg" > "$work/out.txt" 2> "$work/err.txt"
  rc=$?
  [ $rc -eq 0 ] || fail "$arg: exit code $rc"
  [ -e "$log" ] && fail "$arg wrote the log"
  [ -s "$work/err.txt" ] && fail "$arg wrote to standard error: $(cat "$work/err.txt")"
done
timeout 60 "$work/vlhdph2013" --help | grep -q '^Použití: vlhdph2013' || fail "--help prints no usage"
timeout 60 "$work/vlhdph2013" --version | grep -qx 'vlhdph2013 [0-9.]*' || fail "--version prints no version"
for arg in --HELP -help --help-me; do
  rm -f "$log"
  timeout 120 "$work/vlhdph2013" "$arg" > /dev/null 2>&1
  grep -q 'SPUSTENI AKT.' "$log" || fail "$arg did not start the update"
done

# An empty first argument is interactive mode, which needs a display.
rm -f "$log"
timeout 60 "$work/vlhdph2013" "" > "$work/out.txt" 2>&1
rc=$?
[ $rc -eq 1 ] || fail "interactive without display: exit code $rc, expected 1"
[ -e "$log" ] && fail "interactive without display wrote a log"

# A non-default alias: the settings box goes to standard error, the password never.
printf '[Params]\r\nAlias=Hotel\r\nPassword=Tajne123\r\n' > "$work/DPH.ini"
echo "Hotel = $work/missing.fdb" > "$work/aliases.conf"
timeout 120 "$work/vlhdph2013" x > "$work/out.txt" 2>&1
rc=$?
[ $rc -eq 2 ] || fail "settings box run: exit code $rc, expected 2"
grep -q 'AliasName = Hotel' "$work/out.txt" || fail "settings box text not on standard error"
grep -q 'Tajne123' "$work/out.txt" "$log" && fail "password shown in the clear"
rm -f "$work/DPH.ini"

# The sample hotel: connects, runs and exits 0 without waiting for anyone.
if bash "$create_db" "$work/hotel.fdb" > "$work/create.txt" 2>&1; then
  echo "VLH = $work/hotel.fdb" > "$work/aliases.conf"
  # --help beside a reachable database: the database is not even opened.
  before=$(md5sum < "$work/hotel.fdb")
  rm -f "$log"
  timeout 60 "$work/vlhdph2013" --help > /dev/null 2>&1
  [ "$(md5sum < "$work/hotel.fdb")" = "$before" ] || fail "--help changed the database file"
  [ -e "$log" ] && fail "--help beside the database wrote the log"
  rm -f "$log"
  timeout 300 "$work/vlhdph2013" x > "$work/out.txt" 2>&1
  rc=$?
  [ $rc -eq 0 ] || fail "sample hotel: exit code $rc"
  tail -n 1 "$log" | tr -d '\r' | grep -q '| KONEC          | $' || fail "sample hotel: run did not end"
  # Steps 1 to 5 go through on the sample hotel.
  if sed -n '/KROK 1         |/,/KROK 6         |/p' "$log" | grep -q 'ENGINE ERROR'; then
    fail "sample hotel: engine error in steps 1 to 5"
  fi

  # The file open in isql-fb: not another run (exit 3) but a program that
  # must be closed, named, with exit code 4 and nothing sent.
  coproc ISQL { exec isql-fb -q -user SYSDBA "$work/hotel.fdb" 2>&1; }
  echo "select 'otevreno' from rdb\$database;" >&"${ISQL[1]}"
  opened=""
  while IFS= read -r -t 60 line <&"${ISQL[0]}"; do
    case $line in *otevreno*) opened=1; break ;; esac
  done
  if [ -n "$opened" ]; then
    rm -f "$log"
    timeout 120 "$work/vlhdph2013" x > "$work/out.txt" 2> "$work/err.txt"
    rc=$?
    [ $rc -eq 4 ] || fail "file open in isql-fb: exit code $rc, expected 4: $(cat "$work/err.txt")"
    grep -q "^vlhdph2013: Databázový soubor $work/hotel.fdb má otevřený jiný program tohoto počítače: .*program /usr/bin/isql-fb (PID $ISQL_PID). Ukončete ho a spusťte aktualizaci znovu." "$work/err.txt" ||
      fail "file open in isql-fb: the message does not name isql: $(cat "$work/err.txt")"
    grep -q 'jiný běh' "$work/err.txt" && fail "file open in isql-fb: called another run"
    tr -d '\r' < "$log" | grep -q '| OBSAZENO       | Databazovy soubor .*isql-fb.*Nic nebylo odeslano.$' ||
      fail "file open in isql-fb: no OBSAZENO line in the log"
    grep -q 'SQL       |' "$log" && fail "file open in isql-fb: a statement was logged"
  else
    fail "isql-fb did not open the sample hotel"
  fi
  exec {ISQL[1]}>&-
  wait "$ISQL_PID" 2> /dev/null
else
  fail "cannot create the sample hotel: $(cat "$work/create.txt")"
fi

[ $failures -eq 0 ] && echo "all program checks passed"
exit $failures

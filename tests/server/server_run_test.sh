#!/bin/bash
# The unattended update against a real Firebird server on loopback, then the
# same with the server stopped.
# Usage: server_run_test.sh PATH/TO/vlhdph2013 PATH/TO/create-hoteldb.sh
set -u
program=$1
create_db=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/private-server.sh"

if [ ! -x /usr/sbin/firebird ]; then
  echo "Firebird server not installed (package firebird3.0-server)"
  exit 1
fi
work=$(mktemp -d)
trap 'stop_private_server; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

bash "$create_db" "$work/hotel.fdb" > "$work/create.txt" 2>&1 || { cat "$work/create.txt"; exit 1; }
start_private_server "$work/server" || exit 1

mkdir "$work/tool"
cp "$program" "$work/tool/vlhdph2013"
log="$work/tool/VLHDPH2013.log"
printf '[Params]\r\nUser=SYSDBA\r\nPassword=%s\r\n' "$SERVER_PASSWORD" > "$work/tool/DPH.ini"
echo "VLH = 127.0.0.1/$SERVER_PORT:$work/hotel.fdb" > "$work/tool/aliases.conf"

# 1. The server is up: the run goes through and the rates change on the server.
timeout 300 "$work/tool/vlhdph2013" x > "$work/out1.txt" 2>&1
rc=$?
[ $rc -eq 0 ] || fail "run against the server: exit code $rc"
tr -d '\r' < "$log" | tail -n 1 | grep -q '| KONEC          | $' || fail "run did not reach KONEC"
if tr -d '\r' < "$log" | grep -q 'ENGINE ERROR'; then
  fail "engine errors against the server:"
  grep 'ENGINE ERROR' "$log" | head -5
fi
grep -q "$SERVER_PASSWORD" "$log" "$work/out1.txt" && fail "password in the log or on standard error"
rates=$(server_sql "$work/hotel.fdb" "select count(*) from pos_taxes where percentage in (14, 20);
  select count(*) from fbs_vat where vat_rate in (15, 21);
  select count(*) from VLH_KONFIG where Item like 'DPHSazba%' and HodnotaCZ in ('14', '20');
  select count(*) from rdb\$procedures where rdb\$procedure_name in ('REC_POKLDENIKINSERT2', 'REC_DPH_UZAVRENIUCTU',
    'REC_DPH_UZAVRENIVSECHUCTU', 'REC_DPH_DELENIPOBYTU');
  select count(*) from rdb\$triggers where rdb\$trigger_name = 'REC_CHECKHEAD_DPH_TRIGGER';" |
  grep -E '^ +[0-9]+ *$' | tr -s ' \n' ' ')
[ "$rates" = " 0 2 0 4 1 " ] || fail "database after the run: '$rates' (old POS rates, new FBS rates, old settings, procedures, trigger)"

# 2. The server is gone: every statement is logged with an engine error, the
#    run still ends, in bounded time, with exit code 2 (statements failed).
stop_private_server
rm -f "$log"
start=$(date +%s)
timeout 300 "$work/tool/vlhdph2013" x > "$work/out2.txt" 2>&1
rc=$?
elapsed=$(( $(date +%s) - start ))
[ $rc -eq 2 ] || fail "run with the server stopped: exit code $rc after ${elapsed}s"
statements=$(grep -c -E '\| (EXEC SQL       |SELECT SQL     )\| ' "$log")
errors=$(grep -c '| ENGINE ERROR   | ' "$log")
[ "$statements" -gt 0 ] && [ "$statements" = "$errors" ] || fail "$statements statements but $errors engine errors"
grep -q 'KROK 2         | Sazba 15% jiz existuje.' "$log" || fail "no existing-rate line for 15 %"
grep -q 'KROK 2b        | Sazba 21% jiz existuje.' "$log" || fail "no existing-rate line for 21 %"
tr -d '\r' < "$log" | tail -n 1 | grep -q '| KONEC          | $' || fail "run with the server stopped did not reach KONEC"

[ $failures -eq 0 ] && echo "server checks passed (offline run took ${elapsed}s)"
exit $failures

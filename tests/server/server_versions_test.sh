#!/bin/bash
# The update, the check program and the fleet against every server version a
# hotel runs: a private Firebird 3.0 server and a private Firebird 4.0 server
# (Debian 13's packages in a chroot, its packaged defaults: Srp256, WireCrypt
# Required), side by side on the same sample hotel. Each must end well on
# each, and leave the hotel's tables as the other leaves them.
# Usage: server_versions_test.sh UPDATE CHECK FLEET CREATE_HOTELDB
set -u
program=$1
check=$2
fleet=$3
create_db=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/private-server.sh"
. "$here/firebird4-chroot.sh"

servers=(fb3 fb4)
work=$(mktemp -d)
declare -A port password pid
stop_all() {
  local s
  for s in "${servers[@]}"; do
    SERVER_PID=${pid[$s]:-}
    stop_private_server
  done
  rm -rf "$work"
}
trap stop_all EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

[ -x /usr/sbin/firebird ] || { echo "Firebird 3 server not installed (package firebird3.0-server)"; exit 1; }
fb4_root > /dev/null || exit 1

start_private_server "$work/fb3-server" || exit 1
port[fb3]=$SERVER_PORT password[fb3]=$SERVER_PASSWORD pid[fb3]=$SERVER_PID
start_fb4_server "$work/fb4-server" || exit 1
port[fb4]=$SERVER_PORT password[fb4]=$SERVER_PASSWORD pid[fb4]=$SERVER_PID

# The Firebird 4 server keeps to loopback and a port of its own, and has its
# packaged defaults: Srp256, and wire encryption required (the Firebird 3
# client's Enabled meets it).
[ "$(listening_addresses "${port[fb4]}" | sort -u | tr '\n' ' ')" = "127.0.0.1 " ] ||
  fail "fb4: listens on $(listening_addresses "${port[fb4]}" | tr '\n' ' ')"
[ "${port[fb4]}" != 3050 ] || fail "fb4: port 3050"

sql_on() {
  local s=$1 db=$2 sql=$3
  echo "connect '127.0.0.1/${port[$s]}:$db' user SYSDBA password '${password[$s]}'; $sql" | isql-fb -q
}

# The hotel's own tables (the tool's tables hold times and names of its runs),
# one row a line after its table's name, sorted; times of "now" that the
# hotel's procedures write differ between two runs and are masked.
tables=$(grep -i -o -E '^create table [A-Za-z_0-9]+' "$(dirname "$create_db")/schema.sql" | awk '{print $3}')
dump() {
  local s=$1 db=$2 t sql=""
  for t in $tables; do sql+="select '$t' as TABULKA, t.* from $t t; "; done
  sql_on "$s" "$db" "$sql" 2>&1 |
    sed -E "s/$(date +%Y-%m-%d)[ T][0-9:.]+/<nyni>/g; s/$(date +%d.%m.%Y)[ 0-9:.]*/<nyni>/g" | sort
}

# A sample hotel made by the server itself: Firebird 4.0 opens no database
# that Firebird 3 made.
make_hotel() {
  local s=$1 db=$2
  HOTELDB_SERVER="127.0.0.1/${port[$s]}" ISC_PASSWORD="${password[$s]}" bash "$create_db" "$db" \
    > "$work/create-$s.txt" 2>&1 || { cat "$work/create-$s.txt"; return 1; }
}

echo "create database '127.0.0.1/${port[fb4]}:$work/fb4-auth.fdb' user SYSDBA password '${password[fb4]}';
  select 'AUTH', trim(mon\$auth_method), rdb\$get_context('SYSTEM', 'WIRE_ENCRYPTED')
  from mon\$attachments where mon\$attachment_id = current_connection;" | isql-fb -q > "$work/fb4-auth.txt" 2>&1
grep -q -E '^AUTH +Srp256 +TRUE' "$work/fb4-auth.txt" || { fail "fb4: not Srp256 with wire encryption"; cat "$work/fb4-auth.txt"; }

for s in "${servers[@]}"; do
  tool="$work/$s-tool"
  mkdir "$tool" "$work/$s-data"
  cp "$program" "$tool/vlhdph2013"
  cp "$check" "$tool/vlhdph2013-check"
  db="$work/$s-data/hotel.fdb"
  make_hotel "$s" "$db" || { fail "$s: cannot make the sample hotel"; continue; }
  printf '[Params]\r\nUser=SYSDBA\r\nPassword=%s\r\n' "${password[$s]}" > "$tool/DPH.ini"
  echo "VLH = 127.0.0.1/${port[$s]}:$db" > "$tool/aliases.conf"

  # The pre-flight knows the server: its version, what is tested, what the
  # update does differently there; the hotel is ready on both.
  (cd "$tool" && ./vlhdph2013-check preflight) > "$work/$s-preflight.txt" 2>&1
  rc=$?
  [ $rc -eq 0 ] || { fail "$s: preflight exit code $rc"; cat "$work/$s-preflight.txt"; }
  grep -q 'Vyzkoušeno s .*Firebird 3.0 (vestavěný i server) a 4.0 (server)' "$work/$s-preflight.txt" ||
    fail "$s: the preflight does not say which servers are tested"
  if [ "$s" = fb4 ]; then
    grep -q 'Verze serveru .*4\.0\.' "$work/$s-preflight.txt" || fail "fb4: no server version 4.0 in the preflight"
    grep -q 'Na tomto serveru .*REC_DPH_DeleniPobytu bez posledního SUSPEND' "$work/$s-preflight.txt" ||
      fail "fb4: the preflight does not say what step 6 sends differently"
  else
    grep -q 'Na tomto serveru' "$work/$s-preflight.txt" && fail "fb3: the preflight tells of a difference"
  fi

  (cd "$tool" && ./vlhdph2013-check backup --check) > "$work/$s-backup.txt" 2>&1
  rc=$?
  [ $rc -eq 0 ] || { fail "$s: backup --check exit code $rc"; cat "$work/$s-backup.txt"; }
  backup=$(ls "$work/$s-data"/hotel-*.fbk 2>/dev/null | head -n 1)
  [ -n "$backup" ] || fail "$s: no backup beside the database"

  # The full update, unattended: no failed statement.
  (cd "$tool" && timeout 600 ./vlhdph2013 x) > "$work/$s-run.txt" 2>&1
  rc=$?
  [ $rc -eq 0 ] || fail "$s: the update ended with exit code $rc"
  log="$tool/VLHDPH2013.log"
  if tr -d '\r' < "$log" | grep -q 'ENGINE ERROR'; then
    fail "$s: engine errors:"
    grep 'ENGINE ERROR' "$log" | head -5
  fi
  tr -d '\r' < "$log" | tail -n 1 | grep -q '| KONEC          | $' || fail "$s: the run did not reach KONEC"
  # Firebird 3 gets the stay-splitting procedure byte for byte as written;
  # Firebird 4 the same text without its final SUSPEND, with a line saying so.
  step6=$(tr -d '\r' < "$log" | grep -c 'Server neprijima SUSPEND v procedure bez RETURNS')
  if [ "$s" = fb3 ]; then [ "$step6" -eq 0 ] || fail "fb3: step 6 mended the procedure"
  else [ "$step6" -eq 1 ] || fail "fb4: step 6 did not say it sends the procedure without SUSPEND"; fi

  # The stock update is the window's second run (the fleet's stock phase
  # below): until then it is verify's one finding.
  (cd "$tool" && ./vlhdph2013-check verify) > "$work/$s-verify.txt" 2>&1
  rc=$?
  if [ $rc -ne 1 ] || ! grep -q '^Nálezy: 1$' "$work/$s-verify.txt" ||
    ! grep -q '\[stock_update_pending\]' "$work/$s-verify.txt"; then
    fail "$s: verify exit code $rc, not the pending stock update alone"
    cat "$work/$s-verify.txt"
  fi

  if [ -n "$backup" ]; then
    (cd "$tool" && ./vlhdph2013-check restore "$backup") > "$work/$s-restore.txt" 2>&1
    rc=$?
    [ $rc -eq 0 ] || { fail "$s: restore exit code $rc"; cat "$work/$s-restore.txt"; }
    [ -f "${backup%.fbk}-obnova.fdb" ] || fail "$s: no restored database beside the backup"
  fi
  dump "$s" "$db" > "$work/$s-tables.txt"
  grep -q '^REC_MM_REZDET ' "$work/$s-tables.txt" || fail "$s: nothing dumped"
  grep -q 'Statement failed' "$work/$s-tables.txt" && fail "$s: a table could not be dumped"
done

# The same hotel after the same run, table by table, on both servers.
if ! diff -q "$work/fb3-tables.txt" "$work/fb4-tables.txt" > /dev/null; then
  fail "the hotel's tables differ between Firebird 3 and Firebird 4 after the update:"
  diff "$work/fb3-tables.txt" "$work/fb4-tables.txt" | head -20
fi

# The fleet's whole night, one hotel on each server, in one inventory.
mkdir "$work/fleet"
inventory="$work/fleet/hotels.ini"
: > "$inventory"
chmod 600 "$inventory"
for s in "${servers[@]}"; do
  db="$work/$s-data/fleet.fdb"
  make_hotel "$s" "$db" || { fail "$s: cannot make the fleet's hotel"; continue; }
  printf '[hotel-%s]\ndatabase = 127.0.0.1/%s:%s\nuser = SYSDBA\npassword = %s\n\n' \
    "$s" "${port[$s]}" "$db" "${password[$s]}" >> "$inventory"
done
timeout 900 "$fleet" "$inventory" all --jobs 2 > "$work/fleet.txt" 2>&1
rc=$?
[ $rc -eq 0 ] || { fail "fleet all: exit code $rc"; cat "$work/fleet.txt"; }
for s in "${servers[@]}"; do dump "$s" "$work/$s-data/fleet.fdb" > "$work/$s-fleet-tables.txt"; done
if ! diff -q "$work/fb3-fleet-tables.txt" "$work/fb4-fleet-tables.txt" > /dev/null; then
  fail "the fleet left the hotel's tables different on Firebird 3 and Firebird 4:"
  diff "$work/fb3-fleet-tables.txt" "$work/fb4-fleet-tables.txt" | head -20
fi

[ $failures -eq 0 ] && echo "the update, the check program and the fleet passed on Firebird 3 and 4"
exit $failures

#!/bin/bash
# Pictures the fleet's report.html in a real browser (headless Chromium from
# Debian): a fleet run of `all` over substitute hotels on a private Firebird
# server on loopback (good ones, one with a table missing, one in SQL dialect
# 3, one unreachable), then a screenshot of the page it wrote.
# Usage: tools/fleet-report-screenshot.sh [OUT.png]   (default docs/fleet-report.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
out=$(realpath -m "${1:-$root/docs/fleet-report.png}")

"$root/tools/packages.sh" chromium
cmake -S "$root" -B "$build" > /dev/null
cmake --build "$build" -j"$(nproc)" --target vlhdph2013-fleet

work=$(mktemp -d)
source "$root/tests/server/private-server.sh"
trap 'stop_private_server; rm -rf "$work"' EXIT
start_private_server "$work/server" > /dev/null

bash "$root/hoteldb/create-hoteldb.sh" "$work/template.fdb" > /dev/null
inventory="$work/silvestr.ini"
{
  printf '[defaults]\nuser = SYSDBA\npassword = %s\n' "$SERVER_PASSWORD"
  for hotel in praha-centrum chybi-tabulka brno-vystaviste dialekt-3 olomouc ostrava-jih plzen; do
    cp "$work/template.fdb" "$work/$hotel.fdb"
    printf '\n[%s]\ndatabase = 127.0.0.1/%s:%s\n' "$hotel" "$SERVER_PORT" "$work/$hotel.fdb"
    if [ "$hotel" = dialekt-3 ]; then
      printf '\n[liberec]\ndatabase = 127.0.0.1/1:/srv/velmora/hotel.fdb\n'
    fi
  done
} > "$inventory"
chmod 600 "$inventory"
# With the embedded engine, before the server opens the file.
gfix -sql_dialect 3 -user SYSDBA "$work/dialekt-3.fdb"
server_sql "$work/chybi-tabulka.fdb" "drop table FBS_PROD_ITEMS_R; commit;" > /dev/null

"$build/vlhdph2013-fleet" "$inventory" all --jobs 4 --out "$work/silvestr" > /dev/null || true

profile=$(mktemp -d)
chromium --headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$profile" \
  --hide-scrollbars --window-size=1280,760 --screenshot="$out" \
  "file://$work/silvestr/report.html" 2> /dev/null
rm -rf "$profile"
echo "$out"

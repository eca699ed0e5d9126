#!/bin/bash
# The private test server itself: it listens on 127.0.0.1 and nowhere else,
# carries its own character sets (a WIN1250 database works on it, Czech text
# keeps its bytes), and the helpers end cleanly in a script under set -e.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/private-server.sh"

work=$(mktemp -d)
trap 'stop_private_server; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

start_private_server "$work/server" || fail "the private server did not start"

# Loopback only: a listener on 0.0.0.0 or :: would take connections from
# every interface of the machine.
addresses=$(listening_addresses "$SERVER_PORT" | sort -u)
[ -n "$addresses" ] || fail "nothing listens on port $SERVER_PORT"
[ "$addresses" = 127.0.0.1 ] || fail "the server listens on: $(echo $addresses)"

# Its own character sets: a folder and files of its own, no links.
[ -d "$SERVER_DIR/intl" ] && [ ! -L "$SERVER_DIR/intl" ] || fail "no intl folder of its own"
for f in fbintl.conf libfbintl.so; do
  [ -f "$SERVER_DIR/intl/$f" ] && [ ! -L "$SERVER_DIR/intl/$f" ] || fail "intl/$f is missing or a link"
done

# A WIN1250 database on it: "Žluťoučký kůň" is stored as its 13 Windows-1250
# bytes and read back the same.
db="$work/czech.fdb"
out=$(echo "create database '127.0.0.1/$SERVER_PORT:$db' user SYSDBA password '$SERVER_PASSWORD'
  default character set WIN1250;
  create table T (A varchar(20));
  insert into T values ('Žluťoučký kůň');
  commit;
  set list on;
  select octet_length(A) as B, cast(A as varchar(20) character set octets) = x'8E6C759D6F75E86BFD206BF9F2' as SAME from T;" |
  isql-fb -q -ch UTF8 2>&1) || fail "WIN1250 database on the private server: $out"
echo "$out" | grep -q '^B  *13$' || fail "Czech text not stored as Windows-1250: $out"
echo "$out" | grep -q '^SAME  *<true>$' || fail "Czech text changed its bytes: $out"

stop_private_server
(echo > "/dev/tcp/127.0.0.1/$SERVER_PORT") 2>/dev/null && fail "the server still takes connections"
echo "private server: loopback only, own character sets, clean stop"

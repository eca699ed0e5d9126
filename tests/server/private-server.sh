# Sourced by the server tests: starts a private Firebird server on a free
# loopback port with its own configuration, lock directory, security database,
# character sets and SYSDBA password, never the machine's own instance or port
# 3050. Sets SERVER_PORT, SERVER_PASSWORD, SERVER_DIR; stop_private_server
# ends it. prepare_private_server does all but the start.
#
# The server is started without its -p switch: given a port there, Firebird
# listens on every interface and never reads RemoteBindAddress. The port comes
# from RemoteServicePort of the server's own firebird.conf instead.

# Configuration, lock directory, security database and password, on a free
# port; the server is not started. Reused by tests that start and stop the
# server themselves.
prepare_private_server() {
  SERVER_DIR=$1
  mkdir -p "$SERVER_DIR/lock"
  SERVER_PASSWORD=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
  SERVER_PORT=""
  for _ in $(seq 1 50); do
    local p=$((20000 + RANDOM % 20000))
    if ! (echo > "/dev/tcp/127.0.0.1/$p") 2>/dev/null; then SERVER_PORT=$p; break; fi
  done
  [ -n "$SERVER_PORT" ] || { echo "no free port"; return 1; }

  # The server looks for its character sets (WIN1250 among them) in intl/
  # under its root directory, which is SERVER_DIR. Copied, not linked: the
  # packaged fbintl.conf is a link into the machine's own /etc/firebird, and
  # the private server keeps to files of its own.
  local intl
  intl=$(fb_config --intldir 2>/dev/null || true)
  [ -f "$intl/fbintl.conf" ] || intl=/usr/lib/x86_64-linux-gnu/firebird/3.0/intl
  rm -rf "$SERVER_DIR/intl"
  mkdir -p "$SERVER_DIR/intl" &&
    cp -L "$intl/fbintl.conf" "$intl/libfbintl.so" "$SERVER_DIR/intl/" ||
    { echo "cannot copy the character sets from $intl"; return 1; }

  cat > "$SERVER_DIR/firebird.conf" <<CONF
RemoteServicePort = $SERVER_PORT
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $SERVER_DIR/security3.fdb
ServerMode = Super
AuthServer = Srp
AuthClient = Srp
UserManager = Srp
WireCrypt = Enabled
UdfAccess = None
CONF
  (
    export FIREBIRD="$SERVER_DIR" FIREBIRD_LOCK="$SERVER_DIR/lock"
    echo "create database '$SERVER_DIR/security3.fdb';" | isql-fb -q &&
      isql-fb -q -user SYSDBA -i /usr/share/firebird/3.0/security.sql "$SERVER_DIR/security3.fdb" > /dev/null &&
      echo "create or alter user sysdba password '$SERVER_PASSWORD' using plugin Srp; commit;" |
        isql-fb -q -user sysdba "$SERVER_DIR/security3.fdb"
  ) || { echo "cannot create the security database"; return 1; }
}

start_private_server() {
  prepare_private_server "$1" || return 1
  FIREBIRD="$SERVER_DIR" FIREBIRD_LOCK="$SERVER_DIR/lock" /usr/sbin/firebird \
    > "$SERVER_DIR/server.out" 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 1 100); do
    (echo > "/dev/tcp/127.0.0.1/$SERVER_PORT") 2>/dev/null && return 0
    sleep 0.1
  done
  echo "server did not start: $(cat "$SERVER_DIR/server.out")"
  return 1
}

# Always succeeds, so that it may end a script under set -e (from an EXIT
# trap, say): the server that went at the first signal leaves nothing for the
# second one, and its exit status is of no interest.
stop_private_server() {
  [ -n "${SERVER_PID:-}" ] || return 0
  kill "$SERVER_PID" 2>/dev/null || true
  for _ in $(seq 1 50); do kill -0 "$SERVER_PID" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$SERVER_PID" 2>/dev/null || true
  wait "$SERVER_PID" 2>/dev/null || true
  SERVER_PID=""
}

# Runs SQL on the private server; prints isql's output.
server_sql() {
  local db=$1 sql=$2
  echo "connect '127.0.0.1/$SERVER_PORT:$db' user SYSDBA password '$SERVER_PASSWORD'; $sql" | isql-fb -q
}

# The local addresses of the TCP sockets that listen on a port, one a line
# (127.0.0.1, 0.0.0.0, ::, ...), read from /proc/net/tcp and tcp6: no ss or
# netstat needed.
listening_addresses() {
  local port=$1 file sl local rest addr hex i words
  for file in /proc/net/tcp /proc/net/tcp6; do
    [ -r "$file" ] || continue
    while read -r sl local _ st rest; do
      [ "$st" = 0A ] || continue
      [ $((16#${local##*:})) -eq "$port" ] || continue
      hex=${local%%:*}
      if [ ${#hex} -eq 8 ]; then
        # One 32-bit word in the kernel's (little-endian) byte order.
        addr=$((16#${hex:6:2})).$((16#${hex:4:2})).$((16#${hex:2:2})).$((16#${hex:0:2}))
      else
        # Four such words; printed in full, with "::" for all zeros.
        words=()
        for i in 0 8 16 24; do
          local w=${hex:$i:8}
          words+=("${w:6:2}${w:4:2}" "${w:2:2}${w:0:2}")
        done
        addr=$(printf '%x:' $(for w in "${words[@]}"; do echo $((16#$w)); done))
        addr=${addr%:}
        [ "$addr" = "0:0:0:0:0:0:0:0" ] && addr="::"
      fi
      echo "$addr"
    done < <(tail -n +2 "$file")
  done
}

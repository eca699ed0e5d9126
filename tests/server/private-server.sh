# Sourced by the server tests: starts a private Firebird server on a free
# loopback port with its own configuration, lock directory, security database
# and SYSDBA password, never the machine's own instance or port 3050.
# Sets SERVER_PORT, SERVER_PASSWORD, SERVER_DIR; stop_private_server ends it.
# prepare_private_server does all but the start.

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
  FIREBIRD="$SERVER_DIR" FIREBIRD_LOCK="$SERVER_DIR/lock" /usr/sbin/firebird -p "$SERVER_PORT" \
    > "$SERVER_DIR/server.out" 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 1 100); do
    (echo > "/dev/tcp/127.0.0.1/$SERVER_PORT") 2>/dev/null && return 0
    sleep 0.1
  done
  echo "server did not start: $(cat "$SERVER_DIR/server.out")"
  return 1
}

stop_private_server() {
  [ -n "${SERVER_PID:-}" ] || return 0
  kill "$SERVER_PID" 2>/dev/null
  for _ in $(seq 1 50); do kill -0 "$SERVER_PID" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$SERVER_PID" 2>/dev/null
  wait "$SERVER_PID" 2>/dev/null
  SERVER_PID=""
}

# Runs SQL on the private server; prints isql's output.
server_sql() {
  local db=$1 sql=$2
  echo "connect '127.0.0.1/$SERVER_PORT:$db' user SYSDBA password '$SERVER_PASSWORD'; $sql" | isql-fb -q
}

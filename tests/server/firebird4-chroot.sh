# Sourced by tests (and run directly to build the root ahead of them): a
# Firebird 4.0 server from Debian 13's packages beside the machine's own
# Firebird 3, so that the programs are tried against the server a hotel that
# upgraded runs, with its packaged defaults (Srp256, WireCrypt Required).
#
# The server lives in a chroot made once per machine with debootstrap into a
# cache folder outside every checkout; building it takes minutes, so parallel
# tests wait on a lock for the one that builds, and a finished root is reused.
#
#   fb4_root                   builds the root when missing; prints its path
#   prepare_fb4_server DIR     the server's own root: configuration, plugins,
#                              character sets, security database, free port
#                              (sets SERVER_PORT, SERVER_PASSWORD, SERVER_DIR)
#   fb4_server_command         prints the command line that runs the server
#   start_fb4_server DIR       prepare + start (sets SERVER_PID)
#   stop_private_server        from private-server.sh: ends it by its PID
#
# The server runs in a mount namespace of its own: /tmp (and TMPDIR) are
# bound into the chroot there, so that database and backup paths are the same
# inside and outside, and the binding ends with the server's process instead
# of waiting for an unmount that a killed test would never make.

FB4_CACHE=${VLH_TEST_CACHE:-/var/cache/vlhdph2013-tests}
FB4_ROOT="$FB4_CACHE/fb4-trixie"
FB4_BIN=/usr/lib/firebird/4.0/bin
FB4_MIRROR=${VLH_DEBIAN_MIRROR:-http://deb.debian.org/debian}

# Paths bound into the chroot at the same place: where tests keep databases.
fb4_shared_paths() {
  echo /tmp
  if [ -n "${TMPDIR:-}" ] && [ "${TMPDIR%/}" != /tmp ] && [ -d "$TMPDIR" ]; then
    echo "${TMPDIR%/}"
  fi
}

# Builds the chroot unless a complete one is there. Prints the root's path.
fb4_root() {
  if [ -f "$FB4_ROOT/.complete" ]; then
    echo "$FB4_ROOT"
    return 0
  fi
  mkdir -p "$FB4_CACHE" || return 1
  (
    # One builder per machine; the others wait for it and take its result.
    flock -w 1800 9 || { echo "timed out waiting for $FB4_CACHE/fb4-trixie.lock" >&2; exit 1; }
    [ -f "$FB4_ROOT/.complete" ] && exit 0
    command -v debootstrap > /dev/null ||
      { echo "debootstrap is not installed (tools/packages.sh installs it)" >&2; exit 1; }
    local build="$FB4_ROOT.build"
    rm -rf "$build" "$FB4_ROOT"
    echo "Building the Firebird 4.0 test root in $FB4_ROOT (once per machine)" >&2
    debootstrap --variant=minbase trixie "$build" "$FB4_MIRROR" > "$FB4_CACHE/debootstrap.log" 2>&1 ||
      { echo "debootstrap failed, see $FB4_CACHE/debootstrap.log" >&2; tail -n 20 "$FB4_CACHE/debootstrap.log" >&2; exit 1; }
    # Installing the server package must not start a server in the chroot.
    printf '#!/bin/sh\nexit 101\n' > "$build/usr/sbin/policy-rc.d"
    chmod 755 "$build/usr/sbin/policy-rc.d"
    cp /etc/hosts "$build/etc/hosts"
    cp /etc/resolv.conf "$build/etc/resolv.conf" 2>/dev/null || true
    unshare -m --propagation private sh -c '
      mount -t proc proc "$1/proc" &&
      chroot "$1" env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
      chroot "$1" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends firebird4.0-server firebird4.0-utils' \
      sh "$build" >> "$FB4_CACHE/debootstrap.log" 2>&1 ||
      { echo "installing Firebird 4.0 in the chroot failed, see $FB4_CACHE/debootstrap.log" >&2;
        tail -n 20 "$FB4_CACHE/debootstrap.log" >&2; exit 1; }
    [ -x "$build$FB4_BIN/firebird" ] ||
      { echo "no $FB4_BIN/firebird in the chroot" >&2; exit 1; }
    local d
    while read -r d; do mkdir -p "$build$d"; done < <(fb4_shared_paths)
    rm -rf "$build/var/cache/apt/archives"/*.deb
    mv "$build" "$FB4_ROOT" && touch "$FB4_ROOT/.complete"
  ) 9> "$FB4_CACHE/fb4-trixie.lock" || return 1
  echo "$FB4_ROOT"
}

# Runs a command in the chroot with the shared paths bound, FIREBIRD and
# FIREBIRD_LOCK set to the server's own root. The last process replaces the
# shell at every step, so its PID is the one the caller started.
fb4_exec() {
  local dir=$1
  shift
  local root
  root=$(fb4_root) || return 1
  local shared
  shared=$(fb4_shared_paths | tr '\n' ' ')
  FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" VLH_FB4_SHARED="$shared" exec unshare -m --propagation private \
    bash -c 'root=$1; shift; while read -r d; do mkdir -p "$root$d" && mount --bind "$d" "$root$d" || exit 1; done < <(printf "%s\n" $VLH_FB4_SHARED); exec chroot "$root" "$@"' \
    fb4 "$root" "$@"
}

# Copies a file or folder of the chroot, with every symbolic link in it
# replaced by what it points to in the chroot (the packaged links name /etc
# and /usr as the chroot sees them, never the machine's own).
fb4_copy() {
  local root=$1 from=$2 to=$3 link target
  cp -a "$from" "$to" || return 1
  local links
  if [ -L "$to" ]; then links=$to; else links=$(find "$to" -type l); fi
  while IFS= read -r link; do
    [ -n "$link" ] || continue
    target=$(readlink "$link")
    case "$target" in
      /*) target="$root$target" ;;
      *) target="$(dirname "$from${link#"$to"}")/$target" ;;
    esac
    rm -f "$link" && cp -L "$target" "$link" || { echo "cannot copy $target"; return 1; }
  done <<< "$links"
}

# The server's root under DIR (a path under /tmp or TMPDIR, seen alike inside
# the chroot): its own firebird.conf on a free port, loopback only, its own
# security database and SYSDBA password; the packaged defaults otherwise.
# The real binaries are run, not the packaged wrappers (they set FIREBIRD to
# the packaged root), and plugins/, intl/ and firebird.msg are copies: the
# server refuses a plugin reached through a symbolic link.
prepare_fb4_server() {
  SERVER_DIR=$1
  local root
  root=$(fb4_root) || return 1
  mkdir -p "$SERVER_DIR/lock"
  SERVER_PASSWORD=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
  SERVER_PORT=""
  for _ in $(seq 1 50); do
    local p=$((20000 + RANDOM % 20000))
    if ! (echo > "/dev/tcp/127.0.0.1/$p") 2>/dev/null; then SERVER_PORT=$p; break; fi
  done
  [ -n "$SERVER_PORT" ] || { echo "no free port"; return 1; }

  # The packaged root (firebird.msg, plugins/, intl/) is a folder of links
  # into /etc and of wrappers; only its files are taken.
  local msg lib
  msg=$(find "$root/usr/lib" -path '*/firebird/4.0/firebird.msg' 2>/dev/null | head -n 1)
  [ -n "$msg" ] || { echo "no firebird.msg of Firebird 4.0 in the chroot"; return 1; }
  lib=$(dirname "$msg")
  rm -rf "$SERVER_DIR/plugins" "$SERVER_DIR/intl"
  fb4_copy "$root" "$lib/plugins" "$SERVER_DIR/plugins" &&
    fb4_copy "$root" "$lib/intl" "$SERVER_DIR/intl" &&
    fb4_copy "$root" "$msg" "$SERVER_DIR/firebird.msg" &&
    fb4_copy "$root" "$lib/plugins.conf" "$SERVER_DIR/plugins.conf" ||
    { echo "cannot copy plugins, character sets or messages from $lib"; return 1; }
  # The packaged firebird.conf sets nothing but comments and a few paths; the
  # defaults of the engine (Srp256, WireCrypt Required) are what a hotel gets.
  cat > "$SERVER_DIR/firebird.conf" <<CONF
RemoteServicePort = $SERVER_PORT
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $SERVER_DIR/security4.fdb
CONF
  local sql
  sql=$(find "$root/usr/share/firebird/4.0" -name security.sql 2>/dev/null | head -n 1)
  sql=${sql#"$root"}
  [ -n "$sql" ] || { echo "no security.sql in the chroot"; return 1; }
  (
    fb4_exec "$SERVER_DIR" bash -c '
      echo "create database '\''$0/security4.fdb'\'';" | '"$FB4_BIN"'/isql-fb -q &&
      '"$FB4_BIN"'/isql-fb -q -user SYSDBA -i "$1" "$0/security4.fdb" > /dev/null &&
      echo "create or alter user sysdba password '\''$2'\'' using plugin Srp; commit;" |
        '"$FB4_BIN"'/isql-fb -q -user sysdba "$0/security4.fdb"' "$SERVER_DIR" "$sql" "$SERVER_PASSWORD"
  ) || { echo "cannot create the Firebird 4 security database"; return 1; }
}

# The command line that runs the prepared server in SERVER_DIR: one process
# from start to end (each step execs the next), so its PID ends it.
fb4_server_command() {
  printf '%s\n' bash -c '. "$0" && fb4_exec "$1" "$2/firebird"' \
    "${BASH_SOURCE[0]}" "$SERVER_DIR" "$FB4_BIN"
}

start_fb4_server() {
  prepare_fb4_server "$1" || return 1
  (fb4_exec "$SERVER_DIR" "$FB4_BIN/firebird") > "$SERVER_DIR/server.out" 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 1 300); do
    (echo > "/dev/tcp/127.0.0.1/$SERVER_PORT") 2>/dev/null && return 0
    kill -0 "$SERVER_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "Firebird 4 server did not start: $(cat "$SERVER_DIR/server.out")"
  return 1
}

# Run directly: build the root (CI does so before the tests that need it).
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -eu
  fb4_root
fi

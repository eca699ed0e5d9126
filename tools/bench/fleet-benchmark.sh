#!/usr/bin/env bash
# The fleet against a shell loop: HOTELS small substitute hotels (the sample
# hotel, copied) on one private Firebird server on loopback, updated
#   - one after another by `vlhdph2013 x`, as a loop over the hotels would
#     (each hotel's alias written to aliases.conf beside the program first);
#   - by `vlhdph2013-fleet INVENTORY update --jobs N` for N in JOBS;
#   - with a second server, half of the hotels on each, by the fleet's
#     `update --jobs 8 --jobs-per-server P` for P in PER_SERVER;
# each on fresh copies of the hotels. The fleet's `update` backs up a hotel
# whose report folder has no checked backup: each fleet run is given its
# folder's backups first, untimed, so that it times the update alone, as
# the loop does. Writes WORK/fleet-report.md: the wall
# times, each fleet's time over the loop's, the fleet's overhead per hotel
# against a bare run (its time with --jobs 1 less the loop's, per hotel),
# and the peak memory of the fleet process and of one hotel's worker (VmHWM,
# sampled every 50 ms, which may add up to 50 ms to a fleet's time) and of one
# bare `vlhdph2013 x` (GNU time, so that the
# loop's times carry no wait for a sample).
# Target on a two-core machine: --jobs 4 takes at most 0.7 of the loop.
#
# Usage: tools/bench/fleet-benchmark.sh [--hotels 40] [--jobs "1 2 4 8"]
#          [--per-server "1 2 4 8"] [--work DIR] [--build DIR] [--no-build]
#   --work       working directory (default /tmp/vlh-fleet-bench)
#   --build      Release build directory (default build-perf in the tree)
#   --no-build   use the build directory as it is
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
hotels=40
jobs_list="1 2 4 8"
per_server_list="1 2 4 8"
work=/tmp/vlh-fleet-bench
build="$root/build-perf"
do_build=1

usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2; exit 2; }
while [[ $# -gt 0 ]]; do
  case "$1" in
    --hotels) hotels=$2; shift 2 ;;
    --jobs) jobs_list=$2; shift 2 ;;
    --per-server) per_server_list=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --no-build) do_build=0; shift ;;
    *) usage ;;
  esac
done

"$root/tools/packages.sh" time
if [[ $do_build -eq 1 ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
  cmake --build "$build" -j"$(nproc)" --target vlhdph2013 vlhdph2013-fleet > /dev/null
fi

rm -rf "$work"
mkdir -p "$work/db" "$work/loop"
source "$root/tests/server/private-server.sh"
trap 'stop_private_server' EXIT
start_private_server "$work/server" > /dev/null
server="127.0.0.1/$SERVER_PORT"
bash "$root/hoteldb/create-hoteldb.sh" "$work/template.fdb" > /dev/null

fresh_hotels() {
  for i in $(seq 1 "$hotels"); do cp "$work/template.fdb" "$work/db/hotel-$i.fdb"; done
}

now() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc -l; }

# Samples the peak resident memory (VmHWM, kB) of a process and of its
# children while it runs; prints "own children" at its end.
peak_memory() {
  local pid=$1 own=0 kids=0 v child
  while kill -0 "$pid" 2> /dev/null; do
    v=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status" 2> /dev/null || echo 0)
    [[ ${v:-0} -gt $own ]] && own=$v
    for child in $(pgrep -P "$pid" 2> /dev/null); do
      v=$(awk '/VmHWM/ {print $2}' "/proc/$child/status" 2> /dev/null || echo 0)
      [[ ${v:-0} -gt $kids ]] && kids=$v
    done
    sleep 0.05
  done
  echo "$own $kids"
}

# The loop: one program beside one DPH.ini, its alias pointed at each hotel
# in turn.
cp "$build/vlhdph2013" "$work/loop/"
printf '[Params]\r\nUser=SYSDBA\r\nPassword=%s\r\n' "$SERVER_PASSWORD" > "$work/loop/DPH.ini"
fresh_hotels
bare_peak=0
start=$(now)
for i in $(seq 1 "$hotels"); do
  echo "VLH = $server:$work/db/hotel-$i.fdb" > "$work/loop/aliases.conf"
  QT_QPA_PLATFORM=offscreen /usr/bin/time -f '%M' -o "$work/loop/memory.txt" \
    "$work/loop/vlhdph2013" x > /dev/null 2>&1 || { echo "vlhdph2013 x failed on hotel-$i" >&2; exit 1; }
  own=$(tail -n 1 "$work/loop/memory.txt")
  [[ $own -gt $bare_peak ]] && bare_peak=$own
done
loop_seconds=$(elapsed "$start" "$(now)")

inventory="$work/hotels.ini"
{
  printf '[defaults]\nuser = SYSDBA\npassword = %s\n' "$SERVER_PASSWORD"
  for i in $(seq 1 "$hotels"); do
    printf '\n[hotel-%s]\ndatabase = %s:%s\n' "$i" "$server" "$work/db/hotel-$i.fdb"
  done
} > "$inventory"
chmod 600 "$inventory"

# The hotels' checked backups in a fresh report folder, untimed.
backed_up_folder() {
  local inventory=$1 out=$2
  rm -rf "$out"
  "$build/vlhdph2013-fleet" "$inventory" backup --jobs 4 --out "$out" > "$out.backup.txt" 2>&1 ||
    { echo "the backups before a timed run did not end well: $out.backup.txt" >&2; exit 1; }
  rm -f "$work"/db/*.fbk
}

declare -A fleet_seconds fleet_own fleet_worker
for jobs in $jobs_list; do
  fresh_hotels
  backed_up_folder "$inventory" "$work/out-$jobs"
  start=$(now)
  "$build/vlhdph2013-fleet" "$inventory" update --jobs "$jobs" \
    --out "$work/out-$jobs" > "$work/fleet-$jobs.txt" 2>&1 &
  pid=$!
  read -r own kids < <(peak_memory "$pid")
  wait "$pid" || { echo "the fleet with --jobs $jobs did not end well" >&2; exit 1; }
  fleet_seconds[$jobs]=$(elapsed "$start" "$(now)")
  fleet_own[$jobs]=$own
  fleet_worker[$jobs]=$kids
done

# Two servers, the hotels alternating between them; eight jobs, at most P
# of one server at once.
first_pid=$SERVER_PID first_port=$SERVER_PORT first_password=$SERVER_PASSWORD
first_dir=$SERVER_DIR
start_private_server "$work/server2" > /dev/null
second_server="127.0.0.1/$SERVER_PORT"
second_password=$SERVER_PASSWORD
second_pid=$SERVER_PID
SERVER_PID=$first_pid SERVER_PORT=$first_port SERVER_PASSWORD=$first_password
SERVER_DIR=$first_dir
trap 'stop_private_server; kill "$second_pid" 2> /dev/null || true' EXIT
two="$work/two-servers.ini"
{
  for i in $(seq 1 "$hotels"); do
    if ((i % 2)); then
      on=$server pw=$first_password
    else
      on=$second_server pw=$second_password
    fi
    printf '\n[hotel-%s]\ndatabase = %s:%s\nuser = SYSDBA\npassword = %s\n' \
      "$i" "$on" "$work/db/hotel-$i.fdb" "$pw"
  done
} > "$two"
chmod 600 "$two"
declare -A per_server_seconds
for per in $per_server_list; do
  fresh_hotels
  backed_up_folder "$two" "$work/two-$per"
  start=$(now)
  "$build/vlhdph2013-fleet" "$two" update --jobs 8 --jobs-per-server "$per" \
    --out "$work/two-$per" > "$work/two-$per.txt" 2>&1 ||
    { echo "the fleet with --jobs-per-server $per did not end well" >&2; exit 1; }
  per_server_seconds[$per]=$(elapsed "$start" "$(now)")
done

{
  echo "# Fleet against a loop of vlhdph2013 x"
  echo
  echo "$(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GB", $2/1048576}' /proc/meminfo)," \
    "$(. /etc/os-release && echo "$PRETTY_NAME"), $hotels sample hotels on one private" \
    "Firebird server; load average at the end $(cut -d' ' -f1-3 /proc/loadavg)."
  echo
  echo "| Run | Wall time | Over the loop | Peak memory of the fleet | Peak memory of a hotel's worker |"
  echo "|---|---:|---:|---:|---:|"
  printf '| loop of `vlhdph2013 x` | %.1f s | 1.00 | | %d MB (bare run) |\n' \
    "$loop_seconds" $((bare_peak / 1024))
  for jobs in $jobs_list; do
    printf '| fleet `--jobs %s` | %.1f s | %.2f | %d MB | %d MB |\n' "$jobs" \
      "${fleet_seconds[$jobs]}" "$(echo "${fleet_seconds[$jobs]} / $loop_seconds" | bc -l)" \
      $((fleet_own[$jobs] / 1024)) $((fleet_worker[$jobs] / 1024))
  done
  echo
  first=$(echo "$jobs_list" | awk '{print $1}')
  printf 'Per-hotel overhead of the fleet with `--jobs %s` against a bare run: %.0f ms' "$first" \
    "$(echo "(${fleet_seconds[$first]} - $loop_seconds) * 1000 / $hotels" | bc -l)"
  printf ' (a bare run takes %.0f ms per hotel).\n' "$(echo "$loop_seconds * 1000 / $hotels" | bc -l)"
  if [[ -n "${fleet_seconds[4]:-}" ]]; then
    echo
    printf 'Target: `--jobs 4` at most 0.70 of the loop: %.2f.\n' \
      "$(echo "${fleet_seconds[4]} / $loop_seconds" | bc -l)"
  fi
  echo
  echo "## $hotels hotels on two servers, \`update --jobs 8\`"
  echo
  echo "| \`--jobs-per-server\` | Wall time | Over the loop on one server |"
  echo "|---:|---:|---:|"
  for per in $per_server_list; do
    printf '| %s | %.1f s | %.2f |\n' "$per" "${per_server_seconds[$per]}" \
      "$(echo "${per_server_seconds[$per]} / $loop_seconds" | bc -l)"
  done
  echo
  echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)."
} > "$work/fleet-report.md"
cat "$work/fleet-report.md"

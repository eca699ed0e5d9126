#!/bin/bash
# An unattended run on a display: it makes no application object of its own,
# yet the settings box of a non-default alias still appears on the display
# and holds the run until it is confirmed. Usage: program_box_test.sh
# PATH/TO/vlhdph2013
set -u
program=$1
work=$(mktemp -d)
xvfb_pid=""
run_pid=""
cleanup() {
  [ -n "$run_pid" ] && kill "$run_pid" 2> /dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cp "$program" "$work/vlhdph2013"
printf '[Params]\r\nAlias=Hotel\r\nPassword=Tajne123\r\n' > "$work/DPH.ini"
echo "Hotel = $work/missing.fdb" > "$work/aliases.conf"

# A display of its own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.txt" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.txt")"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
# No XDG_RUNTIME_DIR, as under cron: Qt's note about it must not show.
unset XDG_RUNTIME_DIR
# Under AddressSanitizer, strict string checks take libxkbcommon-x11's
# strndup of a counted, unterminated key name (the X display's keymap) for an
# overflow; the program's own strings are checked by every other test.
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"

(cd / && exec "$work/vlhdph2013" x > "$work/out.txt" 2> "$work/err.txt") &
run_pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --pid "$run_pid" 2> /dev/null | head -n 1)
if [ -z "$window" ]; then
  fail "no box appeared on the display: $(cat "$work/err.txt")"
else
  # The box holds the run: nothing is logged before it is confirmed.
  [ -e "$work/VLHDPH2013.log" ] && fail "the run went on while the box was open"
  xdotool key --window "$window" Return 2> /dev/null
fi
wait "$run_pid"
rc=$?
run_pid=""
[ $rc -eq 2 ] || fail "exit code $rc, expected 2 (never connected): $(cat "$work/err.txt")"
tr -d '\r' < "$work/VLHDPH2013.log" 2> /dev/null | tail -n 1 | grep -q '| KONEC          | $' ||
  fail "the run did not go on to its end after the box"
grep -q 'AliasName' "$work/err.txt" && fail "the box went to standard error although a display was there"
grep -q 'XDG_RUNTIME_DIR\|QStandardPaths' "$work/err.txt" && fail "Qt's session note on standard error"

# A signal while the box is up ends the program at once with 128 + n; the
# log says that nothing was sent.
rm -f "$work/VLHDPH2013.log"
(cd / && exec "$work/vlhdph2013" x > "$work/out.txt" 2> "$work/err.txt") &
run_pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --pid "$run_pid" 2> /dev/null | head -n 1)
if [ -z "$window" ]; then
  fail "no box appeared for the signal: $(cat "$work/err.txt")"
  kill "$run_pid" 2> /dev/null
else
  kill -TERM "$run_pid"
  for _ in $(seq 1 50); do kill -0 "$run_pid" 2> /dev/null || break; sleep 0.1; done
  kill -0 "$run_pid" 2> /dev/null && fail "the box held the run after SIGTERM"
fi
wait "$run_pid"
rc=$?
run_pid=""
[ $rc -eq 143 ] || fail "SIGTERM during the box: exit code $rc, expected 143"
tr -d '\r' < "$work/VLHDPH2013.log" 2> /dev/null | grep -q '| PRERUSENO      | SIGTERM (15): program ukoncen behem zobrazeneho hlaseni, nic nebylo odeslano$' ||
  fail "SIGTERM during the box: no line saying nothing was sent: $(cat "$work/VLHDPH2013.log" 2> /dev/null)"
grep -q 'SQL       |' "$work/VLHDPH2013.log" 2> /dev/null && fail "SIGTERM during the box: a statement was logged"
grep -q '^vlhdph2013: běh ukončen signálem SIGTERM (15) během zobrazeného hlášení; nic nebylo odesláno' "$work/err.txt" ||
  fail "SIGTERM during the box: standard error does not say so: $(cat "$work/err.txt")"

[ $failures -eq 0 ] && echo "the box appeared and held the run"
exit $failures

#!/bin/bash
# in-locale.sh LOCALE COMMAND...: runs the command with LC_ALL=LOCALE and
# nothing else of the locale set. The tests of the programs run under the
# Czech locale of the hotel's workstations as well as under C.UTF-8; a
# missing locale fails the test, never skips it (tools/packages.sh
# generates cs_CZ.UTF-8).
set -euo pipefail
setting=$1; shift
wanted=$(printf '%s' "$setting" | tr 'A-Z' 'a-z' | sed 's/utf-8/utf8/')
if ! locale -a 2>/dev/null | tr 'A-Z' 'a-z' | grep -qx -- "$wanted"; then
  echo "FAIL: the locale $setting is not installed here; run tools/packages.sh" >&2
  exit 1
fi
exec env -u LANG -u LANGUAGE -u LC_CTYPE -u LC_MESSAGES -u LC_TIME -u LC_NUMERIC \
  LC_ALL="$setting" "$@"

#!/usr/bin/env bash
# Builds a large substitute hotel: the sample hotel of hoteldb/ plus as many
# staying groups, reservations, accounts, account rows and production
# documents as asked for, all made inside the server (hotel-data.sql).
#
#   generate-hotel.sh OUT.fdb [--groups N] [--accounts N] [--rows N]
#                             [--reservations N] [--documents N]
#                             [--forced-writes on|off]
#   generate-hotel.sh OUT.fdb --size small|medium|large [...]
#
# --accounts and --rows count the whole database, the sample's accounts and
# rows included. Without --reservations there are four other reservations per
# staying group, without --documents one production document per ten groups.
# The named sizes:
#   small   30 groups, 400 accounts, 8,000 rows (a smoke test, seconds)
#   medium  1,000 groups, 8,000 accounts, 200,000 rows
#   large   5,000 groups, 40,000 accounts, 1,000,000 rows
# The file is replaced if it exists and is built for the embedded engine, as
# hoteldb/create-hoteldb.sh builds it; it ends with forced writes on, as a
# production database has them, unless --forced-writes off. Prints the counts
# of what it made.
set -euo pipefail

usage() {
  echo "usage: $(basename "$0") OUT.fdb [--size small|medium|large] [--groups N] [--accounts N] [--rows N]" \
       "[--reservations N] [--documents N] [--forced-writes on|off]" >&2
  exit 2
}

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"

out=""
groups=""; accounts=""; rows=""; reservations=""; documents=""; forced=on
set_size() {
  case "$1" in
    small)  groups=30;   accounts=400;   rows=8000 ;;
    medium) groups=1000; accounts=8000;  rows=200000 ;;
    large)  groups=5000; accounts=40000; rows=1000000 ;;
    *) usage ;;
  esac
}
number() { [[ "$1" =~ ^[0-9]+$ ]] || usage; echo "$1"; }
while [[ $# -gt 0 ]]; do
  case "$1" in
    --size) [[ $# -ge 2 ]] || usage; set_size "$2"; shift 2 ;;
    --groups) [[ $# -ge 2 ]] || usage; groups=$(number "$2"); shift 2 ;;
    --accounts) [[ $# -ge 2 ]] || usage; accounts=$(number "$2"); shift 2 ;;
    --rows) [[ $# -ge 2 ]] || usage; rows=$(number "$2"); shift 2 ;;
    --reservations) [[ $# -ge 2 ]] || usage; reservations=$(number "$2"); shift 2 ;;
    --documents) [[ $# -ge 2 ]] || usage; documents=$(number "$2"); shift 2 ;;
    --forced-writes) [[ $# -ge 2 && ( "$2" == on || "$2" == off ) ]] || usage; forced=$2; shift 2 ;;
    -*) usage ;;
    *) [[ -z "$out" ]] || usage; out="$1"; shift ;;
  esac
done
[[ -n "$out" ]] || usage
groups=${groups:-1000}
accounts=${accounts:-8000}
rows=${rows:-200000}
reservations=${reservations:-$((groups * 4))}
documents=${documents:-$((groups / 10 + 10))}

isql="${ISQL:-$(command -v isql-fb || true)}"
[[ -n "$isql" ]] || { echo "$(basename "$0"): isql-fb not found; set ISQL" >&2; exit 1; }
gfix="$(dirname "$(command -v "$isql")")/gfix"
[[ -x "$gfix" ]] || gfix="$(command -v gfix || true)"
[[ -n "$gfix" ]] || { echo "$(basename "$0"): gfix not found" >&2; exit 1; }

outdir="$(dirname "$out")"
[[ -d "$outdir" ]] || { echo "$(basename "$0"): directory $outdir does not exist" >&2; exit 1; }
db="$(cd "$outdir" && pwd)/$(basename "$out")"

export ISC_USER=SYSDBA
unset ISC_PASSWORD

ISQL="$isql" bash "$root/hoteldb/create-hoteldb.sh" "$db"

# Nothing is lost if the machine stops halfway: the file is simply made again.
"$gfix" -user SYSDBA -write async "$db"
{
  printf "SELECT RDB\$SET_CONTEXT('USER_SESSION', '%s', %s) FROM RDB\$DATABASE;\n" \
    GROUPS "$groups" ACCOUNTS "$accounts" ROWS "$rows" RESERVATIONS "$reservations" DOCUMENTS "$documents"
  cat "$here/hotel-data.sql"
} | "$isql" -bail -q -ch UTF8 -user SYSDBA "$db" > /dev/null
"$gfix" -user SYSDBA -write "$([[ $forced == on ]] && echo sync || echo async)" "$db"

"$isql" -q -ch UTF8 -user SYSDBA "$db" <<'SQL' | sed -e 's/ *$//' -e '/^$/d'
SET HEADING OFF;
SELECT 'staying groups:  ' || COUNT(DISTINCT CisloSkupiny) FROM rec_mm_rezervace, rec_mm_rezdet
 WHERE rec_mm_rezervace.datumprijezd < '31.12.2012' AND rec_mm_rezervace.datumodjezd > '31.12.2012'
   AND Status <> 8 AND rec_mm_rezdet.cislorezervace = rec_mm_rezervace.CisloRezervace AND MarkovanoDo IS NULL;
SELECT 'reservations:    ' || COUNT(*) FROM REC_MM_REZERVACE;
SELECT 'detail rows:     ' || COUNT(*) FROM REC_MM_REZDET;
SELECT 'accounts:        ' || COUNT(*) || ' (' || CAST(SUM(IIF(Status < 2, 1, 0)) AS INTEGER) || ' open)'
  FROM REC_CHECKHEAD;
SELECT 'account rows:    ' || COUNT(*) FROM REC_CHECKDTL;
SELECT 'cash journal:    ' || COUNT(*) FROM REC_PoklDenik;
SELECT 'documents:       ' || COUNT(*) FROM FBS_PROD_LISTS;
SQL


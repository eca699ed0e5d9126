#!/bin/bash
# A small generated hotel: its data hangs together, the unattended update runs
# over it and moves exactly the old rates, and step 7 (option c) and closing
# every open account go through it without an engine error and leave every
# closed account settled. The embedded engine; no server.
# Usage: generated_hotel_test.sh generate-hotel.sh vlhdph2013 vlh_bench
set -u
generate=$1
program=$2
bench=$3
isql=${ISQL:-isql-fb}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export LC_ALL=C.UTF-8 ISC_USER=SYSDBA XDG_RUNTIME_DIR="$work/xdg"
unset ISC_PASSWORD
mkdir -m 0700 "$XDG_RUNTIME_DIR"

# One value of a query on a database, blanks trimmed.
value() {
  printf 'SET HEADING OFF;\n%s;\n' "$2" | "$isql" -q -ch UTF8 -user SYSDBA "$1" 2>&1 | sed -e 's/^ *//' -e 's/ *$//' -e '/^$/d'
}
expect() { # DB DESCRIPTION SQL EXPECTED
  local got
  got=$(value "$1" "$3")
  [ "$got" = "$4" ] || fail "$2: got '$got', expected '$4'"
}
positive() { # DB DESCRIPTION SQL
  local got
  got=$(value "$1" "$3")
  [[ "$got" =~ ^[0-9]+$ && "$got" -gt 0 ]] || fail "$2: got '$got', expected more than 0"
}

GROUP_QUERY="select distinct CisloSkupiny from rec_mm_rezervace, rec_mm_rezdet where rec_mm_rezervace.datumprijezd < '31.12.2012' and rec_mm_rezervace.datumodjezd > '31.12.2012' and Status <> 8 and rec_mm_rezdet.cislorezervace = rec_mm_rezervace.CisloRezervace and MarkovanoDo is null"
# Settled: nothing left to pay or to give back, in home or account currency.
UNSETTLED="select count(*) from REC_CHECKHEAD H where (H.Status = 2 or H.Status is null) and
  (abs((select OZustatek from REC_ZustatekUctu(H.CisloUctu))) > 0.005 or
   abs((select OZustatek from REC_ZustatekUctuG(H.CisloUctu))) > 0.005)"
# The generated groups' stays across the night (their names begin with "Host").
GENERATED_SPANNING="select count(*) from REC_MM_REZERVACE where JmenoSkupiny starting with 'Host '
  and DatumPrijezd < '31.12.2012' and DatumOdjezd > '31.12.2012'"
UNCHARGED="select count(*) from rec_mm_rezdet where MarkovanoDo is null and rec_mm_rezdet.datumdo >= '1.1.2013' and DPH"

# --- the generated hotel -----------------------------------------------------
hotel="$work/hotel.fdb"
if ! ISQL="$isql" bash "$generate" "$hotel" --groups 30 --accounts 400 --rows 8000 --forced-writes off \
    > "$work/generate.txt" 2>&1; then
  cat "$work/generate.txt"
  exit 1
fi
grep -q '^account rows: *8000$' "$work/generate.txt" || fail "summary: $(cat "$work/generate.txt")"

expect "$hotel" "accounts" "select count(*) from REC_CHECKHEAD" 400
expect "$hotel" "account rows" "select count(*) from REC_CHECKDTL" 8000
# The sample's four groups and the thirty generated ones.
expect "$hotel" "staying groups" "select count(*) from ($GROUP_QUERY)" 35
positive "$hotel" "generated stays across the night" "$GENERATED_SPANNING"
expect "$hotel" "rows without their account" \
  "select count(*) from REC_CHECKDTL D where not exists (select 1 from REC_CHECKHEAD H where H.CisloUctu = D.CisloUctu)" 0
expect "$hotel" "payments of a missing account" \
  "select count(*) from REC_PoklDenik P where P.CisloUctu is not null and not exists
     (select 1 from REC_CHECKHEAD H where H.CisloUctu = P.CisloUctu)" 0
expect "$hotel" "detail rows without their reservation" \
  "select count(*) from REC_MM_REZDET D where not exists (select 1 from REC_MM_REZERVACE R where R.CisloRezervace = D.CisloRezervace)" 0
expect "$hotel" "linked rows whose main row is elsewhere" \
  "select count(*) from REC_MM_REZDET D where D.Link > 0 and not exists (select 1 from REC_MM_REZDET M
     where M.ID = D.Link and M.CisloRezervace = D.CisloRezervace and coalesce(M.Link, 0) = 0)" 0
expect "$hotel" "generators below an id in use" \
  "select iif(gen_id(REC_CheckHead, 0) >= (select max(CisloUctu) from REC_CHECKHEAD), 0, 1)
        + iif(gen_id(REC_CheckDtl, 0) >= (select max(ID) from REC_CHECKDTL), 0, 1)
        + iif(gen_id(Rec_PoklDenik, 0) >= (select max(ID) from REC_PoklDenik), 0, 1)
        + iif(gen_id(REC_MM_Rezervace, 0) >= (select max(CisloRezervace) from REC_MM_REZERVACE), 0, 1)
        + iif(gen_id(REC_MM_RezDet, 0) >= (select max(ID) from REC_MM_REZDET), 0, 1)
        + iif(gen_id(REC_MM_Klient, 0) >= (select max(CisloKlienta) from REC_MM_KLIENT), 0, 1)
     from rdb\$database" 0
expect "$hotel" "closed accounts not settled" "$UNSETTLED" 0
positive "$hotel" "open accounts in EUR" "select count(*) from REC_CHECKHEAD where Status < 2 and Mena = 'EUR'"
positive "$hotel" "open accounts in credit" \
  "select count(*) from REC_CHECKHEAD H where H.Status < 2 and (select OZustatek from REC_ZustatekUctuG(H.CisloUctu)) < 0"
positive "$hotel" "ZZ rows" "select count(*) from REC_CHECKDTL where KODRASTRU = 'ZZ'"
positive "$hotel" "staying groups without a client record" \
  "select count(*) from ($GROUP_QUERY) G where not exists (select 1 from REC_MM_KLIENT K where K.CisloKlienta = G.CisloSkupiny)"
positive "$hotel" "staying clients without a cash desk" \
  "select count(*) from ($GROUP_QUERY) G join REC_MM_KLIENT K on K.CisloKlienta = G.CisloSkupiny where K.CisloPokladny is null"
positive "$hotel" "documents from 2013" "select count(*) from FBS_PROD_LISTS where STO_DATE >= '1.1.2013'"
positive "$hotel" "documents from 2012" "select count(*) from FBS_PROD_LISTS where STO_DATE < '1.1.2013'"
# The look-ups of the hotel's procedures that used to walk a whole table: the
# client's open account (the lowest number) and a group's first reservation.
plans=$(printf 'SET PLANONLY ON;\n%s;\n%s;\n' \
  "SELECT MIN(CisloUctu) FROM REC_CHECKHEAD WHERE CisloKlienta = 1001 AND Status < 2" \
  "SELECT FIRST 1 JmenoSkupiny FROM REC_MM_REZERVACE WHERE CisloSkupiny = 1010 ORDER BY CisloRezervace" |
  "$isql" -q -user SYSDBA "$hotel" 2>&1)
grep -q 'PLAN (REC_CHECKHEAD ORDER IX_REC_CHECKHEAD_KLIENT' <<< "$plans" ||
  fail "the client's open account is not found through the client's accounts: $plans"
grep -q 'PLAN (REC_MM_REZERVACE ORDER IX_REC_MM_REZERVACE_SKUPINA' <<< "$plans" ||
  fail "a group's first reservation is not found through the group's reservations: $plans"

at14=$(value "$hotel" "$UNCHARGED = 14")
at20=$(value "$hotel" "$UNCHARGED = 20")
charged14=$(value "$hotel" "select count(*) from rec_mm_rezdet where MarkovanoDo is not null and DPH = 14")
[[ "$at14" -gt 0 && "$at20" -gt 0 ]] || fail "uncharged rows at the old rates: 14 % $at14, 20 % $at20"
expect "$hotel" "uncharged rows already at the new rates" "$UNCHARGED in (15, 21)" 0

# --- the unattended update (step 7 takes option a) ---------------------------
tool="$work/tool"
mkdir "$tool"
cp "$program" "$tool/vlhdph2013"
cp "$hotel" "$tool/hotel.fdb"
printf '[Params]\r\nUser=SYSDBA\r\n' > "$tool/DPH.ini"
echo "VLH = $tool/hotel.fdb" > "$tool/aliases.conf"
timeout 120 "$tool/vlhdph2013" x > "$work/run.txt" 2>&1
rc=$?
[ $rc -eq 0 ] || fail "unattended update: exit code $rc: $(cat "$work/run.txt")"
log="$tool/VLHDPH2013.log"
tr -d '\r' < "$log" | tail -n 1 | grep -q '| KONEC          | $' || fail "the run did not reach KONEC"
grep -q 'ENGINE ERROR' "$log" && fail "engine errors: $(grep -m 3 'ENGINE ERROR' "$log")"
db="$tool/hotel.fdb"
expect "$db" "uncharged rows left at 14 %" "$UNCHARGED = 14" 0
expect "$db" "uncharged rows left at 20 %" "$UNCHARGED = 20" 0
expect "$db" "uncharged rows moved to 15 %" "$UNCHARGED = 15" "$at14"
expect "$db" "uncharged rows moved to 21 %" "$UNCHARGED = 21" "$at20"
expect "$db" "charged rows at 14 %" "select count(*) from rec_mm_rezdet where MarkovanoDo is not null and DPH = 14" \
  "$charged14"
expect "$db" "point-of-sale rates left at 14 or 20" "select count(*) from pos_taxes where percentage in (14, 20)" 0
expect "$db" "settings left at 14 or 20" \
  "select count(*) from VLH_KONFIG where Item like 'DPHSazba%' and HodnotaCZ in ('14', '20')" 0
expect "$db" "installed procedures and trigger" \
  "select (select count(*) from rdb\$procedures where rdb\$procedure_name in ('REC_POKLDENIKINSERT2',
     'REC_DPH_UZAVRENIUCTU', 'REC_DPH_UZAVRENIVSECHUCTU', 'REC_DPH_DELENIPOBYTU'))
     + (select count(*) from rdb\$triggers where rdb\$trigger_name = 'REC_CHECKHEAD_DPH_TRIGGER') from rdb\$database" 5
expect "$db" "staying groups after option a" "select count(*) from ($GROUP_QUERY)" 35

# --- step 7 with option c, as the button runs it --------------------------------
# After the unattended run: step 7 alone sends nothing before step 6 has
# installed the procedures it calls.
cp "$db" "$work/step7.fdb"
out=$(timeout 120 "$bench" step7 "$work/step7.fdb" --log "$work/step7.log" 2>&1)
rc=$?
[ $rc -eq 0 ] || fail "step 7: exit code $rc: $out"
[[ "$out" == *" groups=35 treated=35 "* && "$out" == *" engine_errors=0 groups_left=0"* ]] || fail "step 7: $out"
expect "$work/step7.fdb" "generated stays still across the night" "$GENERATED_SPANNING" 0
expect "$work/step7.fdb" "nights of 2012 of the generated stays not charged" \
  "select count(*) from REC_MM_REZDET D join REC_MM_REZERVACE R on R.CisloRezervace = D.CisloRezervace
    where R.JmenoSkupiny starting with 'Host ' and R.DatumOdjezd = '31.12.2012' and D.DatumOD < '31.12.2012'
      and D.MarkovanoDo is null" 0
expect "$work/step7.fdb" "closed accounts not settled after step 7" "$UNSETTLED" 0
positive "$work/step7.fdb" "accounts carried over to 2013" \
  "select count(*) from REC_CHECKHEAD where Status = 1 and REC_DUZP = -13514"

# --- every open account closed at the year end ------------------------------------
open=$(value "$hotel" "select count(*) from REC_CHECKHEAD where Status < 2")
cp "$hotel" "$work/closeall.fdb"
out=$(timeout 120 "$bench" closeall "$work/closeall.fdb" --log "$work/closeall.log" 2>&1)
rc=$?
[ $rc -eq 0 ] || fail "close-all: exit code $rc: $out"
[[ "$out" == "closeall accounts=$open closed=$open "* ]] || fail "close-all: $out (open before: $open)"
expect "$work/closeall.fdb" "closed accounts not settled after closing all" "$UNSETTLED" 0
expect "$work/closeall.fdb" "accounts closed with a tax point other than 31.12.2012" \
  "select count(*) from REC_CHECKHEAD where Status = 2 and DATUM_UZAVRENI > '1.1.2013' and REC_DUZP <> -13515" 0

[ $failures -eq 0 ] && echo "generated hotel checks passed"
exit $failures

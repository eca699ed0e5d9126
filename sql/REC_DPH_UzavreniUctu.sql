CREATE or ALTER PROCEDURE REC_DPH_UzavreniUctu (
  ICisloUctu INTEGER,
  IDatum DATE)
RETURNS (
  OCisloUctu INTEGER)
AS
  DECLARE VARIABLE CZakladniDatum DATE;
  DECLARE VARIABLE AUsr VARCHAR(15);
  DECLARE VARIABLE CNarMena CHAR(3);
  DECLARE VARIABLE ADatum DATE;
  DECLARE VARIABLE ACisloKlienta INTEGER;
  DECLARE VARIABLE AMena CHAR(3);
  DECLARE VARIABLE AJmenoKlienta VARCHAR(80);
  DECLARE VARIABLE ATypKlienta VARCHAR(10);
  DECLARE VARIABLE ACisloPokladny INTEGER;
  DECLARE VARIABLE ACastkaCizi NUMERIC(14,4);
  DECLARE VARIABLE ACastka NUMERIC(14,4);
  DECLARE VARIABLE ICisloSluzby INTEGER;
  DECLARE VARIABLE AKodRastru CHAR(2);
  DECLARE VARIABLE ATypFin INTEGER;
  DECLARE VARIABLE AResult2 INTEGER;
  DECLARE VARIABLE XCastka NUMERIC(14,4);
  DECLARE VARIABLE XCastkaCizi NUMERIC(14,4);
  DECLARE VARIABLE XCisloSluzby INTEGER;
  DECLARE VARIABLE AACisloKlienta INTEGER;
BEGIN
  CZakladniDatum = "1.1.2050";
  AUsr = current_user;
  select HodnotaCZ from VLH_KONFIG where Item = "ChangeNarMena" into :CNarMena;
  ADatum = "NOW";

  select CisloKlienta, Mena from REC_CHECKHEAD where CisloUctu = :ICisloUctu into :ACisloKlienta, :AMena;
  select JmenoKlienta, TypKlienta, CisloPokladny from REC_MM_KLIENT where CisloKlienta = :ACisloKlienta
    into :AJmenoKlienta, :ATypKlienta, :ACisloPokladny;

  /* The client's cash desk if it exists, else the first reception desk, else any desk. */
  select Min(REC_NUM) from VLH_BU where REC_NUM = :ACisloPokladny into :ACisloPokladny;
  if (ACisloPokladny is null) then
    select Min(REC_NUM) from VLH_BU where BU_TYPE = "R" into :ACisloPokladny;
  if (ACisloPokladny is null) then
    select Min(REC_NUM) from VLH_BU where REC_NUM > 0 into :ACisloPokladny;

  select OZustatek from REC_ZustatekUctuG(:ICisloUctu) into :ACastkaCizi;
  select OCastka from REC_PrevedNaKoruny(:ICisloSluzby, :AMena, :ACastkaCizi) into :ACastka;

  /* Credit: cancel it on the old account. */
  if (ACastkaCizi < 0) then
  begin
    ICisloSluzby = 343;
    execute procedure REC_CheckDtlInsert2 (:ICisloSluzby, :ICisloUctu, :ACisloPokladny, 0, :ADatum, :ADatum, 1, 1,
        -1 * :ACastka, -1 * :ACastkaCizi, :AMena, "", "",
        "DPH 2012/2013 #D1415(" || :ICisloUctu || "#D1415)", "", "TUZ", "", :AUsr)
      returning_values :AResult2;
    update REC_CHECKDTL set DPH = 14 where Cislouctu = :ICisloUctu and ID = :AResult2;
  end

  /* Debit: the whole balance is paid at the cash desk on the closing day. */
  if (ACastkaCizi > 0) then
  begin
    if (AMena = CNarMena) then
      ICisloSluzby = 101;
    else
      ICisloSluzby = 150;
    select KodRastru, PocetOsob from CisSluz where CisloSluzby = :ICisloSluzby into :AKodRastru, :ATypFin;
    execute procedure REC_PoklDenikInsert2 (:ICisloSluzby, :ICisloUctu, :ACisloPokladny, :ACastka, :ACastkaCizi,
        :AMena, "DPH 2012/2013 #D1415(" || :ICisloUctu || "#D1415)", "", :AUsr, :AKodRastru, :ATypFin,
        :IDatum + 0.5)
      returning_values :AResult2;
  end

  execute procedure REC_KurzovyRozdil (:ICisloUctu, :AUsr);

  select OZustatek from REC_ZustatekUctu(:ICisloUctu) into :XCastka;
  select OZustatek from REC_ZustatekUctuG(:ICisloUctu) into :XCastkaCizi;

  if (AMena = CNarMena) then
  begin
    select HodnotaCZ from VLH_KONFIG where Item = "REC_ZO_Polozka" into :XCisloSluzby;
    if (XCisloSluzby is null) then
      select HodnotaCZ from VLH_KONFIG where Item = "REC_CM_Dorovnani" into :XCisloSluzby;
  end
  else
    select HodnotaCZ from VLH_KONFIG where Item = "REC_CM_Dorovnani" into :XCisloSluzby;

  /* What the exchange-rate difference left over stays on the old account. */
  if ((UDF_Abs(XCastka) > 0.005) or (UDF_Abs(XCastkaCizi) > 0.005)) then
  begin
    execute procedure REC_CheckDtlInsert2 (:XCisloSluzby, :ICisloUctu, :ACisloPokladny, 0, :ADatum, :ADatum, 1, 1,
        -1 * :XCastka, -1 * :XCastkaCizi, :AMena, "", "", "DPH ~DH~ 2012/2013 ", "", "TUZ", "", :AUsr)
      returning_values :AResult2;
    update REC_CHECKDTL set DPH = 14 where Cislouctu = :ICisloUctu and ID = :AResult2;
  end

  update REC_CHECKHEAD set Status = 2, DATUM_UZAVRENI = "NOW", CisloPokladnyUZ = :ACisloPokladny
    where CisloUctu = :ICisloUctu;

  /* Across the boundary and back, so that the account VAT trigger settles the rates of 2012. */
  execute procedure REC_ZmenDUZP (:ICisloUctu, :IDatum - :CZakladniDatum + 1);
  execute procedure REC_ZmenDUZP (:ICisloUctu, :IDatum - :CZakladniDatum);

  execute procedure REC_NajdiUcetKlienta (:ACisloKlienta, :AJmenoKlienta, :ATypKlienta, :ACisloPokladny, "")
    returning_values :OCisloUctu, :AACisloKlienta;

  if (ACastkaCizi < 0) then
  begin
    execute procedure REC_CheckDtlInsert2 (:ICisloSluzby, :OCisloUctu, :ACisloPokladny, 0, :ADatum, :ADatum, 1, 1,
        :ACastka, :ACastkaCizi, :AMena, "", "",
        "DPH 2012/2013 #D1415(" || :ICisloUctu || "#D1415)", "", "TUZ", "", :AUsr)
      returning_values :AResult2;
    update REC_CHECKDTL set DPH = 14 where Cislouctu = :OCisloUctu and ID = :AResult2;
  end

  /* Debit: a negative payment puts the debt on the new account the next day. */
  if (ACastkaCizi > 0) then
    execute procedure REC_PoklDenikInsert2 (:ICisloSluzby, :OCisloUctu, :ACisloPokladny, -1 * :ACastka,
        -1 * :ACastkaCizi, :AMena, "DPH 2012/2013 #D1415(" || :ICisloUctu || "#D1415)", "", :AUsr,
        :AKodRastru, :ATypFin, :IDatum + 0.5 + 1)
      returning_values :AResult2;

  update REC_CHECKHEAD set Status = 1 where CisloUctu = :OCisloUctu;

  /* Two separate moves: the second carries the new account into 2013 for the trigger. */
  update REC_CHECKHEAD set REC_DUZP = :IDatum - :CZakladniDatum where CisloUctu = :OCisloUctu;
  update REC_CHECKHEAD set REC_DUZP = :IDatum - :CZakladniDatum + 1 where CisloUctu = :OCisloUctu;

  SUSPEND;
END

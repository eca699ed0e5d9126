CREATE or ALTER PROCEDURE REC_PoklDenikInsert2 (
  ICisloSluzby INTEGER,
  ICisloUctu INTEGER,
  ICisloPokladny INTEGER,
  ICastka NUMERIC(12,2),
  ICastkaCizi NUMERIC(12,2),
  IMena VARCHAR(3),
  ISysInfo VARCHAR(250),
  IInfo VARCHAR(250),
  IUsr VARCHAR(15),
  IKodRastru VARCHAR(2),
  ITypFin SMALLINT,
  IDatumPrvniOperace DATE)
RETURNS (
  OResultID INTEGER)
AS
  DECLARE VARIABLE CNarMena CHAR(3);
  DECLARE VARIABLE CStatusValid SMALLINT;
  DECLARE VARIABLE CKodOperace VARCHAR(2);
  DECLARE VARIABLE AMENAG CHAR(3);
  DECLARE VARIABLE ATK CHAR(2);
  DECLARE VARIABLE ALOption VARCHAR(16);
  DECLARE VARIABLE ACastkaCizi NUMERIC(12,2);
  DECLARE VARIABLE AKodRastru VARCHAR(2);
  DECLARE VARIABLE ATypFin SMALLINT;
  DECLARE VARIABLE APoradi INTEGER;
  DECLARE VARIABLE AID INTEGER;
BEGIN
  select HodnotaCZ from VLH_KONFIG where Item = "ChangeNarMena" into :CNarMena;
  CStatusValid = 0;
  CKodOperace = "R";

  if (ISysInfo is null) then
    ISysInfo = "";
  if (ISysInfo like "POS%") then
    CKodOperace = "P";

  if (ICisloUctu = 0) then
    ICisloUctu = null;
  else
  begin
    /* First write of the call: a locked account stops it before any entry exists. */
    update REC_CheckHead set Datum_PoslOper = "NOW" where CisloUctu = :ICisloUctu;

    select MENA from REC_CheckHead where CisloUctu = :ICisloUctu into :AMENAG;
    if ((AMENAG is null) or (AMENAG = "")) then
      AMENAG = CNarMena;
    select UDF_Right(HodnotaCZ, 2) from VLH_KONFIG where Item = "REC_CM_KurzNaKc" into :ATK;
    select LOPTION from CisSluz where CisloSluzby = :ICisloSluzby into :ALOption;

    /* Option G: an amount entered in the account's own currency is taken as it is. */
    if ((ALOption like "%G%") and (AMENAG = IMena)) then
      ACastkaCizi = ICastkaCizi;
    else
      select OCastkaCizi from REC_PrevedNaMenuTK(:ICisloSluzby, :AMENAG, :ICastka, :ATK) into :ACastkaCizi;

    /* One account-currency tag per entry: an earlier one is cut out first. */
    if ((ISysInfo like "%#G(%") and (ISysInfo like "%#G)%")) then
      ISysInfo = cast(UDF_SubStringLong(:ISysInfo, 1, UDF_PosLong("#G(", :ISysInfo) - 1) ||
                      UDF_SubStringLong(:ISysInfo, UDF_PosLong("#G)", :ISysInfo) + 3, 8000) as VARCHAR(250));

    if (ACastkaCizi is not null) then
      ACastkaCizi = cast(ACastkaCizi * 100 as INTEGER) / 100;
    ISysInfo = ISysInfo || "#G(" || UDF_lrTRIM(cast(ACastkaCizi as VARCHAR(30))) || "#G)";
  end

  if (ICisloSluzby = 0) then
  begin
    ICisloSluzby = null;
    AKodRastru = IKodRastru;
    ATypFin = ITypFin;
  end
  else
  begin
    select KodRastru, PocetOsob from CisSluz where CisloSluzby = :ICisloSluzby into :AKodRastru, :ATypFin;
    /* A service without a raster code is never journalled. */
    if (AKodRastru is null) then
      exit;
  end

  APoradi = Gen_ID(Rec_PoklDenik, 1);
  AID = APoradi;

  insert into REC_PoklDenik (CisloPokladny, Poradi, Status, DatumOperace, Mena, TypFin, CisloSluzby,
      KodOperace, CisloUctu, ID, Castka, CastkaCizi, Usr, Rastr, DatumPrvniOperace, SysInfo, Info,
      CisloPokladnyPrvni)
    values (:ICisloPokladny, :APoradi, :CStatusValid, "NOW", :IMena, :ATypFin, :ICisloSluzby,
      :CKodOperace, :ICisloUctu, :AID, :ICastka, :ICastkaCizi, :IUsr, :AKodRastru, :IDatumPrvniOperace,
      :ISysInfo, :IInfo, :ICisloPokladny);

  OResultID = AID;
  SUSPEND;
END

/*
  Hotel database: stored procedures and functions of the reception module.

  Conventions of this module: parameters begin with I, results with O,
  working values with A. Amounts are in home currency unless the name says
  Cizi (foreign) or G (account currency). A balance is positive when the client
  owes money and negative when the client has paid in advance.

  Every procedure that delivers values ends with SUSPEND when it is meant to be
  selected from; the others return through their output parameters and are
  run with EXECUTE PROCEDURE.

  This module installs no trigger on REC_CHECKHEAD and writes to it only where
  an account is opened (REC_NajdiUcetKlienta) or its tax point date is set
  (REC_ZmenDUZP): routines that book account rows must not update the account
  itself, because they are also called from inside updates of it.
*/

SET SQL DIALECT 1;

CREATE EXCEPTION REC_E_CHYBA 'Chyba recepce';

SET TERM ^ ;

/* ---------------------------------------------------------------------------
   Library functions. They take the place of the external string and number
   functions the application once used, and keep their null handling: a null
   text arrives as the empty text and a null number as 0, so they never return
   null.
   ------------------------------------------------------------------------- */

CREATE OR ALTER FUNCTION UDF_Abs (IHodnota DOUBLE PRECISION)
RETURNS DOUBLE PRECISION DETERMINISTIC
AS
BEGIN
  RETURN ABS(COALESCE(IHodnota, 0));
END^

/* The last IPocet characters; the whole text when it is shorter. */
CREATE OR ALTER FUNCTION UDF_Right (IText VARCHAR(8000), IPocet INTEGER)
RETURNS VARCHAR(8000) DETERMINISTIC
AS
  DECLARE AText VARCHAR(8000);
  DECLARE APocet INTEGER;
BEGIN
  AText = COALESCE(IText, '');
  APocet = COALESCE(IPocet, 0);
  IF (APocet <= 0) THEN
    RETURN '';
  IF (APocet >= CHAR_LENGTH(AText)) THEN
    RETURN AText;
  RETURN RIGHT(AText, APocet);
END^

/* IPocet characters from the 1-based position IZacatek. Positions outside
   the text count as empty, so a start before 1 shortens the piece and a start
   past the end gives the empty text. */
CREATE OR ALTER FUNCTION UDF_SubStringLong (IText VARCHAR(8000), IZacatek INTEGER, IPocet INTEGER)
RETURNS VARCHAR(8000) DETERMINISTIC
AS
  DECLARE AText VARCHAR(8000);
  DECLARE AZacatek INTEGER;
  DECLARE APocet INTEGER;
BEGIN
  AText = COALESCE(IText, '');
  AZacatek = COALESCE(IZacatek, 0);
  APocet = COALESCE(IPocet, 0);
  IF (AZacatek < 1) THEN
  BEGIN
    APocet = APocet - (1 - AZacatek);
    AZacatek = 1;
  END
  IF (APocet <= 0 OR AZacatek > CHAR_LENGTH(AText)) THEN
    RETURN '';
  RETURN SUBSTRING(AText FROM AZacatek FOR APocet);
END^

/* 1-based position of the first occurrence of IVzor in IText, 0 when there
   is none. An empty pattern occurs nowhere. */
CREATE OR ALTER FUNCTION UDF_PosLong (IVzor VARCHAR(8000), IText VARCHAR(8000))
RETURNS INTEGER DETERMINISTIC
AS
BEGIN
  IF (COALESCE(IVzor, '') = '') THEN
    RETURN 0;
  RETURN POSITION(IVzor IN COALESCE(IText, ''));
END^

/* The text without blanks at both ends. */
CREATE OR ALTER FUNCTION UDF_lrTRIM (IText VARCHAR(8000))
RETURNS VARCHAR(8000) DETERMINISTIC
AS
BEGIN
  RETURN TRIM(BOTH ' ' FROM COALESCE(IText, ''));
END^

/* ---------------------------------------------------------------------------
   Configuration and currency helpers
   ------------------------------------------------------------------------- */

/* Value of a configuration item, null when the item is missing. */
CREATE OR ALTER FUNCTION VLH_KonfigHodnota (IItem VARCHAR(40))
RETURNS VARCHAR(250)
AS
  DECLARE AHodnota VARCHAR(250);
BEGIN
  SELECT HodnotaCZ FROM VLH_KONFIG WHERE Item = :IItem INTO :AHodnota;
  RETURN AHodnota;
END^

/* 1 when the currency is the home currency; null and empty count as home. */
CREATE OR ALTER FUNCTION REC_JeNarodniMena (IMena VARCHAR(3))
RETURNS SMALLINT
AS
BEGIN
  IF (COALESCE(TRIM(IMena), '') = '') THEN
    RETURN 1;
  IF (TRIM(IMena) = TRIM(VLH_KonfigHodnota('ChangeNarMena'))) THEN
    RETURN 1;
  RETURN 0;
END^

/* Crowns for one unit of the currency by the latest rate of the kind valid
   now; null when no such rate is known. The rate kind defaults to the one
   configured for conversions to crowns (last two letters of REC_CM_KurzNaKc). */
CREATE OR ALTER FUNCTION REC_KurzMeny (IMena VARCHAR(3), ITypKurzu VARCHAR(2))
RETURNS DOUBLE PRECISION
AS
  DECLARE ATyp VARCHAR(2);
  DECLARE AKurz DOUBLE PRECISION;
  DECLARE AMnozstvi INTEGER;
BEGIN
  ATyp = TRIM(COALESCE(ITypKurzu, ''));
  IF (ATyp = '') THEN
    ATyp = UDF_Right(VLH_KonfigHodnota('REC_CM_KurzNaKc'), 2);
  SELECT FIRST 1 Kurz, Mnozstvi FROM REC_CM_KURZY
    WHERE Mena = TRIM(:IMena) AND TypKurzu = :ATyp AND PlatnostOd <= CAST('NOW' AS TIMESTAMP)
    ORDER BY PlatnostOd DESC
    INTO :AKurz, :AMnozstvi;
  IF (AKurz IS NULL OR AKurz = 0 OR COALESCE(AMnozstvi, 0) = 0) THEN
    RETURN NULL;
  RETURN AKurz / AMnozstvi;
END^

/* ---------------------------------------------------------------------------
   Conversions. The service number is accepted for services with their own
   rates; this hotel has none, so it does not change the result.
   ------------------------------------------------------------------------- */

/* An amount in IMena turned into home currency, rounded to hundredths. */
CREATE OR ALTER PROCEDURE REC_PrevedNaKoruny (
  ICisloSluzby INTEGER,
  IMena VARCHAR(3),
  ICastka NUMERIC(15,2))
RETURNS (
  OCastka NUMERIC(15,2))
AS
  DECLARE AKurz DOUBLE PRECISION;
BEGIN
  IF (REC_JeNarodniMena(IMena) = 1) THEN
    OCastka = ICastka;
  ELSE
  BEGIN
    AKurz = REC_KurzMeny(IMena, NULL);
    OCastka = ROUND(ICastka * AKurz, 2);
  END
  SUSPEND;
END^

/* An amount in home currency turned into IMena by the rate kind ITK (the
   configured kind when empty), rounded to hundredths. */
CREATE OR ALTER PROCEDURE REC_PrevedNaMenuTK (
  ICisloSluzby INTEGER,
  IMena VARCHAR(3),
  ICastka NUMERIC(15,2),
  ITK VARCHAR(2))
RETURNS (
  OCastkaCizi NUMERIC(15,2))
AS
  DECLARE AKurz DOUBLE PRECISION;
BEGIN
  IF (REC_JeNarodniMena(IMena) = 1) THEN
    OCastkaCizi = ICastka;
  ELSE
  BEGIN
    AKurz = REC_KurzMeny(IMena, ITK);
    OCastkaCizi = ROUND(ICastka / AKurz, 2);
  END
  SUSPEND;
END^

/* ---------------------------------------------------------------------------
   Account balances: what was charged minus what was paid through the cash
   journal (valid entries only). No row for an account that does not exist.
   ------------------------------------------------------------------------- */

CREATE OR ALTER PROCEDURE REC_ZustatekUctu (ICisloUctu INTEGER)
RETURNS (OZustatek NUMERIC(15,2))
AS
  DECLARE AUctovano DOUBLE PRECISION;
  DECLARE AZaplaceno DOUBLE PRECISION;
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM REC_CHECKHEAD WHERE CisloUctu = :ICisloUctu)) THEN
    EXIT;
  SELECT COALESCE(SUM(Trzba), 0) FROM REC_CHECKDTL
    WHERE CisloUctu = :ICisloUctu INTO :AUctovano;
  SELECT COALESCE(SUM(Castka), 0) FROM REC_PoklDenik
    WHERE CisloUctu = :ICisloUctu AND Status = 0 INTO :AZaplaceno;
  OZustatek = ROUND(AUctovano - AZaplaceno, 2);
  SUSPEND;
END^

/* The same in the account currency. */
CREATE OR ALTER PROCEDURE REC_ZustatekUctuG (ICisloUctu INTEGER)
RETURNS (OZustatek NUMERIC(15,2))
AS
  DECLARE AUctovano DOUBLE PRECISION;
  DECLARE AZaplaceno DOUBLE PRECISION;
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM REC_CHECKHEAD WHERE CisloUctu = :ICisloUctu)) THEN
    EXIT;
  SELECT COALESCE(SUM(TrzbaGar), 0) FROM REC_CHECKDTL
    WHERE CisloUctu = :ICisloUctu INTO :AUctovano;
  SELECT COALESCE(SUM(CastkaCizi), 0) FROM REC_PoklDenik
    WHERE CisloUctu = :ICisloUctu AND Status = 0 INTO :AZaplaceno;
  OZustatek = ROUND(AUctovano - AZaplaceno, 2);
  SUSPEND;
END^

/* ---------------------------------------------------------------------------
   Booking one account row
   ------------------------------------------------------------------------- */

/* Books one row on account ICisloUctu and returns its ID. The VAT rate, raster
   code and service type come from the service catalogue; a caller that wants
   another rate sets DPH of the returned row itself. An empty name takes the
   service's name; a null user records the connected user. The supply type
   (ITypPlneni, e.g. TUZ domestic) is added to the system text as a #TP() tag
   when it fits. */
CREATE OR ALTER PROCEDURE REC_CheckDtlInsert2 (
  ICisloSluzby INTEGER,
  ICisloUctu INTEGER,
  ICisloPokladny INTEGER,
  ICisloRezervace INTEGER,
  IDatum TIMESTAMP,
  IDatumPlneni TIMESTAMP,
  IPocet DOUBLE PRECISION,
  IPocetOsob INTEGER,
  ICastka NUMERIC(15,2),
  ICastkaCizi NUMERIC(15,2),
  IMena VARCHAR(3),
  INazev VARCHAR(80),
  IPoznamka VARCHAR(250),
  ISysInfo VARCHAR(250),
  IInfo VARCHAR(250),
  ITypPlneni VARCHAR(3),
  ICisloDokladu VARCHAR(20),
  IUsr VARCHAR(31))
RETURNS (
  OResultID INTEGER)
AS
  DECLARE ANazev VARCHAR(80);
  DECLARE ADPH SMALLINT;
  DECLARE AKodRastru VARCHAR(2);
  DECLARE ATypSluzby SMALLINT;
  DECLARE ASysInfo VARCHAR(250);
  DECLARE ATag VARCHAR(20);
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM REC_CHECKHEAD WHERE CisloUctu = :ICisloUctu)) THEN
    EXCEPTION REC_E_CHYBA 'Ucet ' || COALESCE(CAST(ICisloUctu AS VARCHAR(12)), 'null') || ' neexistuje';

  SELECT Nazev, dph, KodRastru, typsluzby FROM cissluz
    WHERE CisloSluzby = :ICisloSluzby
    INTO :ANazev, :ADPH, :AKodRastru, :ATypSluzby;

  ASysInfo = COALESCE(ISysInfo, '');
  IF (COALESCE(ITypPlneni, '') <> '') THEN
  BEGIN
    ATag = '#TP(' || ITypPlneni || ')';
    IF (CHAR_LENGTH(ASysInfo) + CHAR_LENGTH(ATag) <= 250) THEN
      ASysInfo = ASysInfo || ATag;
  END

  OResultID = GEN_ID(REC_CheckDtl, 1);
  INSERT INTO REC_CHECKDTL (
    ID, CisloUctu, CisloSluzby, CisloPokladny, CisloRezervace,
    Datum, DatumPlneni, Pocet, PocetOsob, Trzba, TrzbaGar, Mena,
    DPH, KODRASTRU, TypSluzby, Nazev, Poznamka, SysInfo, Info,
    TypPlneni, CisloDokladu, Usr)
  VALUES (
    :OResultID, :ICisloUctu, :ICisloSluzby, :ICisloPokladny, NULLIF(:ICisloRezervace, 0),
    COALESCE(:IDatum, CAST('NOW' AS TIMESTAMP)), :IDatumPlneni, :IPocet, :IPocetOsob,
    :ICastka, :ICastkaCizi, :IMena,
    :ADPH, :AKodRastru, :ATypSluzby, COALESCE(NULLIF(:INazev, ''), :ANazev),
    :IPoznamka, :ASysInfo, :IInfo,
    :ITypPlneni, :ICisloDokladu, COALESCE(:IUsr, CURRENT_USER));
END^

/* ---------------------------------------------------------------------------
   Accounts
   ------------------------------------------------------------------------- */

/* The client's open account (the lowest number among those with Status below
   2). When there is none, a new account is opened with Status 0 in the
   client's default currency; name and type not given are taken from the
   client's record. */
CREATE OR ALTER PROCEDURE REC_NajdiUcetKlienta (
  ICisloKlienta INTEGER,
  IJmenoKlienta VARCHAR(80),
  ITypKlienta VARCHAR(10),
  ICisloPokladny INTEGER,
  IInfo VARCHAR(250))
RETURNS (
  OCisloUctu INTEGER,
  OCisloKlienta INTEGER)
AS
  DECLARE AJmeno VARCHAR(80);
  DECLARE ATyp VARCHAR(10);
  DECLARE AMena VARCHAR(3);
BEGIN
  OCisloKlienta = ICisloKlienta;
  SELECT MIN(CisloUctu) FROM REC_CHECKHEAD
    WHERE CisloKlienta = :ICisloKlienta AND Status < 2
    INTO :OCisloUctu;
  IF (OCisloUctu IS NOT NULL) THEN
    EXIT;

  SELECT JmenoKlienta, TypKlienta, Mena FROM REC_MM_KLIENT
    WHERE CisloKlienta = :ICisloKlienta
    INTO :AJmeno, :ATyp, :AMena;
  OCisloUctu = GEN_ID(REC_CheckHead, 1);
  INSERT INTO REC_CHECKHEAD (
    CisloUctu, CisloKlienta, JmenoKlienta, TypKlienta, Status, Mena,
    CisloPokladny, DATUM_OTEVRENI, Datum_PoslOper, Info, Usr)
  VALUES (
    :OCisloUctu, :ICisloKlienta,
    COALESCE(NULLIF(:IJmenoKlienta, ''), :AJmeno),
    COALESCE(NULLIF(:ITypKlienta, ''), :ATyp),
    0, NULLIF(:AMena, ''), :ICisloPokladny,
    CAST('NOW' AS TIMESTAMP), CAST('NOW' AS TIMESTAMP), :IInfo, CURRENT_USER);
END^

/* Sets the tax point date of the account to a day number (days from
   1.1.2050). */
CREATE OR ALTER PROCEDURE REC_ZmenDUZP (
  ICisloUctu INTEGER,
  IDUZP INTEGER)
AS
BEGIN
  UPDATE REC_CHECKHEAD SET REC_DUZP = :IDUZP WHERE CisloUctu = :ICisloUctu;
END^

/* Books the exchange-rate difference of an account held in a foreign
   currency: the home-currency balance is brought to what the account-currency
   balance is worth at today's rate, by one row of the service configured in
   REC_CM_KurzRozdil. Home-currency accounts, unknown rates and differences of
   half a heller or less book nothing. */
CREATE OR ALTER PROCEDURE REC_KurzovyRozdil (
  ICisloUctu INTEGER,
  IUsr VARCHAR(31))
AS
  DECLARE AMena VARCHAR(3);
  DECLARE ACisloPokladny INTEGER;
  DECLARE AZustatek NUMERIC(15,2);
  DECLARE AZustatekG NUMERIC(15,2);
  DECLARE AHodnota NUMERIC(15,2);
  DECLARE ARozdil NUMERIC(15,2);
  DECLARE ACisloSluzby INTEGER;
  DECLARE AID INTEGER;
BEGIN
  SELECT Mena, CisloPokladny FROM REC_CHECKHEAD WHERE CisloUctu = :ICisloUctu
    INTO :AMena, :ACisloPokladny;
  IF (REC_JeNarodniMena(AMena) = 1) THEN
    EXIT;

  SELECT OZustatek FROM REC_ZustatekUctu(:ICisloUctu) INTO :AZustatek;
  SELECT OZustatek FROM REC_ZustatekUctuG(:ICisloUctu) INTO :AZustatekG;
  SELECT OCastka FROM REC_PrevedNaKoruny(NULL, :AMena, :AZustatekG) INTO :AHodnota;
  IF (AHodnota IS NULL OR AZustatek IS NULL) THEN
    EXIT;

  ARozdil = ROUND(AHodnota - AZustatek, 2);
  IF (ABS(ARozdil) <= 0.005) THEN
    EXIT;

  ACisloSluzby = CAST(VLH_KonfigHodnota('REC_CM_KurzRozdil') AS INTEGER);
  EXECUTE PROCEDURE REC_CheckDtlInsert2 (
    :ACisloSluzby, :ICisloUctu, :ACisloPokladny, 0,
    CAST('NOW' AS TIMESTAMP), CAST('NOW' AS TIMESTAMP), 1, 1,
    :ARozdil, 0, :AMena,
    '', '', 'KURZOVY ROZDIL', '', 'TUZ', '', :IUsr)
    RETURNING_VALUES :AID;
END^

/* ---------------------------------------------------------------------------
   Charging stays
   ------------------------------------------------------------------------- */

/* Charges the stays of group ICisloKlienta (the client number of whoever
   pays) up to the day ILimit onto the client's open account, which is opened
   when there is none, and delivers one row whose first column is that account.
   Every detail row of the group's reservations that are not cancelled
   (Status 8) is charged for the nights it has not been charged for yet:
   from the later of its start, the reservation's arrival and its MarkovanoDo,
   to the earliest of its end, the reservation's departure and ILimit (a null
   limit charges up to the end). Each such row gives one account row with the
   detail row's VAT rate, and its MarkovanoDo moves to the last charged day. */
CREATE OR ALTER PROCEDURE Rec_MM_MarkujUbytovaniKlienta (
  ICisloKlienta INTEGER,
  ILimit TIMESTAMP,
  ICisloPokladny INTEGER,
  IInfo VARCHAR(250))
RETURNS (
  OCisloUctu INTEGER,
  OPocetPolozek INTEGER,
  OCastka NUMERIC(15,2))
AS
  DECLARE CZaklad TIMESTAMP = '1.1.2050';
  DECLARE AJmeno VARCHAR(80);
  DECLARE ATyp VARCHAR(10);
  DECLARE AKlient INTEGER;
  DECLARE AMenaUctu VARCHAR(3);
  DECLARE ALimit INTEGER;
  DECLARE AIDDet INTEGER;
  DECLARE ACisloRezervace INTEGER;
  DECLARE ADatumOD TIMESTAMP;
  DECLARE ADatumDO TIMESTAMP;
  DECLARE AMarkovanoDo TIMESTAMP;
  DECLARE APrijezd TIMESTAMP;
  DECLARE AOdjezd TIMESTAMP;
  DECLARE ACisloSluzby INTEGER;
  DECLARE ACena NUMERIC(15,2);
  DECLARE ACenaCiz NUMERIC(15,2);
  DECLARE APocet DOUBLE PRECISION;
  DECLARE APocetOsob INTEGER;
  DECLARE AMena VARCHAR(3);
  DECLARE ADPH SMALLINT;
  DECLARE ANazev VARCHAR(80);
  DECLARE AOd INTEGER;
  DECLARE ADo INTEGER;
  DECLARE ANoci INTEGER;
  DECLARE ATrzba NUMERIC(15,2);
  DECLARE ATrzbaGar NUMERIC(15,2);
  DECLARE AID INTEGER;
BEGIN
  SELECT JmenoKlienta, TypKlienta FROM REC_MM_KLIENT
    WHERE CisloKlienta = :ICisloKlienta INTO :AJmeno, :ATyp;
  IF (AJmeno IS NULL) THEN
    SELECT FIRST 1 JmenoSkupiny FROM REC_MM_REZERVACE
      WHERE CisloSkupiny = :ICisloKlienta ORDER BY CisloRezervace INTO :AJmeno;

  EXECUTE PROCEDURE REC_NajdiUcetKlienta (:ICisloKlienta, :AJmeno, :ATyp, :ICisloPokladny, :IInfo)
    RETURNING_VALUES :OCisloUctu, :AKlient;
  SELECT Mena FROM REC_CHECKHEAD WHERE CisloUctu = :OCisloUctu INTO :AMenaUctu;

  OPocetPolozek = 0;
  OCastka = 0;
  /* Whole days: a date with a time of day counts as its day. */
  IF (ILimit IS NOT NULL) THEN
    ALimit = FLOOR(ILimit - CZaklad);

  FOR SELECT D.ID, D.CisloRezervace, D.DatumOD, D.DatumDO, D.MarkovanoDo,
             R.DatumPrijezd, R.DatumOdjezd, D.CisloSluzby, D.Cena, D.CenaCiz,
             D.Pocet, D.PocetOsob, D.Mena, D.DPH, D.Nazev
        FROM REC_MM_REZERVACE R
        JOIN REC_MM_REZDET D ON D.CisloRezervace = R.CisloRezervace
       WHERE R.CisloSkupiny = :ICisloKlienta AND COALESCE(R.Status, 0) <> 8
       ORDER BY R.CisloRezervace, D.ID
        INTO :AIDDet, :ACisloRezervace, :ADatumOD, :ADatumDO, :AMarkovanoDo,
             :APrijezd, :AOdjezd, :ACisloSluzby, :ACena, :ACenaCiz,
             :APocet, :APocetOsob, :AMena, :ADPH, :ANazev
  DO
  BEGIN
    AOd = FLOOR(ADatumOD - CZaklad);
    IF (APrijezd IS NOT NULL AND FLOOR(APrijezd - CZaklad) > AOd) THEN
      AOd = FLOOR(APrijezd - CZaklad);
    IF (AMarkovanoDo IS NOT NULL AND FLOOR(AMarkovanoDo - CZaklad) > AOd) THEN
      AOd = FLOOR(AMarkovanoDo - CZaklad);

    ADo = FLOOR(ADatumDO - CZaklad);
    IF (AOdjezd IS NOT NULL AND FLOOR(AOdjezd - CZaklad) < ADo) THEN
      ADo = FLOOR(AOdjezd - CZaklad);
    IF (ALimit IS NOT NULL AND ALimit < ADo) THEN
      ADo = ALimit;

    IF (ADo > AOd) THEN
    BEGIN
      ANoci = ADo - AOd;
      ATrzba = ROUND(ACena * COALESCE(APocet, 1) * ANoci, 2);
      IF (REC_JeNarodniMena(AMenaUctu) = 1) THEN
        ATrzbaGar = ATrzba;
      ELSE IF (TRIM(AMena) = TRIM(AMenaUctu) AND ACenaCiz IS NOT NULL) THEN
        ATrzbaGar = ROUND(ACenaCiz * COALESCE(APocet, 1) * ANoci, 2);
      ELSE
        SELECT OCastkaCizi FROM REC_PrevedNaMenuTK(:ACisloSluzby, :AMenaUctu, :ATrzba, '')
          INTO :ATrzbaGar;

      EXECUTE PROCEDURE REC_CheckDtlInsert2 (
        :ACisloSluzby, :OCisloUctu, :ICisloPokladny, :ACisloRezervace,
        CAST('NOW' AS TIMESTAMP), :CZaklad + :ADo, :ANoci, :APocetOsob,
        :ATrzba, :ATrzbaGar, :AMenaUctu,
        COALESCE(:ANazev, ''), '', 'UB #R' || :ACisloRezervace || '#D' || :AIDDet, :IInfo,
        'TUZ', '', NULL)
        RETURNING_VALUES :AID;
      UPDATE REC_CHECKDTL SET DPH = :ADPH WHERE ID = :AID;
      UPDATE REC_MM_REZDET SET MarkovanoDo = :CZaklad + :ADo WHERE ID = :AIDDet;
      OPocetPolozek = OPocetPolozek + 1;
      OCastka = OCastka + ATrzba;
    END
  END
  SUSPEND;
END^

/* ---------------------------------------------------------------------------
   Privileges
   ------------------------------------------------------------------------- */

/* Gives the role everything the application needs: execute on every
   procedure and function, all rights on every table and view, usage of every
   generator and exception. Run again after new objects are installed;
   privileges already held are kept as they are. */
CREATE OR ALTER PROCEDURE VLH_GENERAL_GRANT (IRole VARCHAR(31))
AS
  DECLARE ARole VARCHAR(31);
  DECLARE AName VARCHAR(31);
BEGIN
  ARole = UPPER(TRIM(IRole));
  IF (NOT EXISTS (SELECT 1 FROM RDB$ROLES WHERE RDB$ROLE_NAME = :ARole)) THEN
    EXCEPTION REC_E_CHYBA 'Role ' || COALESCE(ARole, 'null') || ' neexistuje';

  FOR SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES
       WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL
        INTO :AName DO
    EXECUTE STATEMENT 'GRANT EXECUTE ON PROCEDURE ' || AName || ' TO ROLE ' || ARole;

  FOR SELECT TRIM(RDB$FUNCTION_NAME) FROM RDB$FUNCTIONS
       WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL
        INTO :AName DO
    EXECUTE STATEMENT 'GRANT EXECUTE ON FUNCTION ' || AName || ' TO ROLE ' || ARole;

  FOR SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS
       WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0
        INTO :AName DO
    EXECUTE STATEMENT 'GRANT ALL ON ' || AName || ' TO ROLE ' || ARole;

  FOR SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS
       WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0
        INTO :AName DO
    EXECUTE STATEMENT 'GRANT USAGE ON GENERATOR ' || AName || ' TO ROLE ' || ARole;

  FOR SELECT TRIM(RDB$EXCEPTION_NAME) FROM RDB$EXCEPTIONS
       WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0
        INTO :AName DO
    EXECUTE STATEMENT 'GRANT USAGE ON EXCEPTION ' || AName || ' TO ROLE ' || ARole;
END^

SET TERM ; ^

COMMIT;

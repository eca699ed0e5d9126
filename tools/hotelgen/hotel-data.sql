/*
  A large hotel on top of the sample hotel, as it stands on 30 December 2012.

  Read by generate-hotel.sh, which sets the sizes in the session context
  before it runs this file:
    GROUPS        groups staying over the night 31.12.2012/1.1.2013
    ACCOUNTS      hotel accounts in the whole database
    ROWS          account rows in the whole database
    RESERVATIONS  reservations besides those of the staying groups
    DOCUMENTS     production and banquet documents

  Everything is made inside the server, one EXECUTE BLOCK per kind of data,
  and is deterministic: the same sizes give the same database. Ids come from
  the hotel's own generators, so they continue above the sample's and the
  generators stay above every id used.

  What the data looks like:
    - staying groups: 1 to 3 rooms each, arriving 20.-30.12.2012 and leaving
      1.-9.1.2013, checked in, nothing charged yet; a room row with linked
      breakfast, city tax ("ZZ", no VAT) and sometimes wellness, parking that
      ends on 31.12, the New Year's Eve dinner; some groups also have a stay
      booked for January. Their clients have a home cash desk (2 or 3), none,
      or one that is no longer in VLH_BU; every tenth pays in EUR; every
      fiftieth group has no client record at all. Two groups in three already
      have an open account with the minibar (half of them the telephone too),
      every fourth group an advance paid on arrival.
    - other reservations of a pool of regular clients: stays earlier in 2012
      (charged), stays booked for 2013 (not charged, old rates), stays over
      New Year that were cancelled, arrivals on 31.12 and departures on 31.12.
    - hotel accounts of the regular clients since 2009: most closed and paid
      (cash, card or EUR), one in four open at the end of 2012 with an
      advance, a part payment or nothing paid yet, a few without a status
      (taken over from the old system); now and then a payment taken back.
      Every tenth account is held in EUR and was booked at an older rate.
      Rows mix accommodation and food at 14 %, extras at 20 %, city tax and
      advance deductions under "ZZ".
    - point-of-sale payments without an account.
    - stock items and production documents and processes on both sides of
      1.1.2013.
*/

SET SQL DIALECT 1;
SET TERM ^ ;

/* ---------------------------------------------------------------------------
   Groups staying over New Year
   ------------------------------------------------------------------------- */

EXECUTE BLOCK AS
  DECLARE CZaklad TIMESTAMP = '1.1.2050';
  DECLARE CKurz DOUBLE PRECISION = 25.14;
  DECLARE CKurzStary DOUBLE PRECISION = 25.30;
  DECLARE G INTEGER;
  DECLARE i INTEGER = 0;
  DECLARE r INTEGER;
  DECLARE ARooms INTEGER;
  DECLARE AKlient INTEGER;
  DECLARE AJmeno VARCHAR(80);
  DECLARE AMaKlienta SMALLINT;
  DECLARE APokladna INTEGER;
  DECLARE AMena VARCHAR(3);
  DECLARE AMenaRez VARCHAR(3);
  DECLARE APrijezd TIMESTAMP;
  DECLARE AOdjezd TIMESTAMP;
  DECLARE APrijezdPokoje TIMESTAMP;
  DECLARE ANoci INTEGER;
  DECLARE ARez INTEGER;
  DECLARE AMain INTEGER;
  DECLARE ACena NUMERIC(15,2);
  DECLARE AUcet INTEGER;
  DECLARE ATrzba NUMERIC(15,2);
  DECLARE ATrzbaGar NUMERIC(15,2);
  DECLARE AID INTEGER;
BEGIN
  G = CAST(RDB$GET_CONTEXT('USER_SESSION', 'GROUPS') AS INTEGER);
  WHILE (i < G) DO
  BEGIN
    AKlient = GEN_ID(REC_MM_Klient, 1);
    AJmeno = 'Host ' || AKlient || CASE MOD(i, 4) WHEN 0 THEN ' Dvořák Jiří' WHEN 1 THEN ' Šťastná Růžena'
                                             WHEN 2 THEN ' Čermák Ondřej' ELSE ' Žáková Věra' END;
    AMaKlienta = IIF(MOD(i, 50) = 17, 0, 1);
    APokladna = CASE MOD(i, 4) WHEN 0 THEN 2 WHEN 1 THEN 3 ELSE NULL END;
    IF (MOD(i, 97) = 13) THEN
      APokladna = 7;
    AMena = IIF(MOD(i, 10) = 3, 'EUR', NULL);
    AMenaRez = COALESCE(AMena, 'CZK');
    IF (AMaKlienta = 1) THEN
      INSERT INTO REC_MM_KLIENT (CisloKlienta, JmenoKlienta, TypKlienta, CisloPokladny, Mena, Mesto, Stat)
        VALUES (:AKlient, :AJmeno, CASE MOD(:i, 5) WHEN 0 THEN 'P' WHEN 1 THEN 'CK' ELSE 'F' END,
                :APokladna, :AMena, IIF(:AMena = 'EUR', 'Dresden', 'Praha'), IIF(:AMena = 'EUR', 'DEU', 'CZE'));

    APrijezd = CAST('20.12.2012' AS TIMESTAMP) + MOD(i * 7, 11);
    AOdjezd = CAST('1.1.2013' AS TIMESTAMP) + MOD(i * 3, 9);
    ARooms = 1 + MOD(i, 3);
    r = 0;
    WHILE (r < ARooms) DO
    BEGIN
      /* A second room may come a day later, still before 31.12. */
      APrijezdPokoje = APrijezd + IIF(r = 1 AND MOD(i * 7, 11) < 10, 1, 0);
      ANoci = AOdjezd - APrijezdPokoje;
      ACena = 1200 + MOD(i, 10) * 100;
      ARez = GEN_ID(REC_MM_Rezervace, 1);
      INSERT INTO REC_MM_REZERVACE (CisloRezervace, CisloSkupiny, CisloPobytu, Status, DatumPrijezd, DatumOdjezd,
          TypPokoje, CisloPokoje, Mobilni, PocetOsob, JmenoSkupiny, SeznamHostu, Cena, CenaUbyt, Mena, Priorita,
          CisloCeniku, CenaDle, CasPrijezdu, CasOdjezdu, CisloPokladny, CENACIZ, KURZ, PocetOsobUK)
        VALUES (:ARez, :AKlient, GEN_ID(REC_MM_RezervacePobyt, 1), 6, :APrijezdPokoje, :AOdjezd,
          IIF(:r = 0, 'DBL', 'TWN'), CAST(CAST(100 + MOD(:i * 3 + :r, 400) AS INTEGER) AS VARCHAR(10)), 0, 2, :AJmeno, :AJmeno,
          :ACena, :ACena, :AMenaRez, 1, 1, 1, '14:00', '10:00', COALESCE(:APokladna, 2),
          IIF(:AMenaRez = 'EUR', ROUND(:ACena / :CKurz, 2), NULL), IIF(:AMenaRez = 'EUR', :CKurz, NULL), 2);

      AMain = GEN_ID(REC_MM_RezDet, 1);
      INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod,
          PocetOsob, Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH, CenaCiz, Kurz)
        VALUES (:AMain, :ARez, :APrijezdPokoje, :AOdjezd, 'UB', 2, 0, :ANoci, 2, 1, 1, :ACena, :AMenaRez, :AKlient,
          '', 'Ubytování', 14, IIF(:AMenaRez = 'EUR', ROUND(:ACena / :CKurz, 2), NULL),
          IIF(:AMenaRez = 'EUR', :CKurz, NULL));
      INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod,
          PocetOsob, Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH, CenaCiz, Kurz)
        VALUES (GEN_ID(REC_MM_RezDet, 1), :ARez, :APrijezdPokoje, :AOdjezd, 'SN', 3, :AMain, :ANoci, 2, 2, 2, 150,
          :AMenaRez, :AKlient, '', 'Snídaně', 14, IIF(:AMenaRez = 'EUR', ROUND(150 / :CKurz, 2), NULL),
          IIF(:AMenaRez = 'EUR', :CKurz, NULL));
      INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod,
          PocetOsob, Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH, CenaCiz, Kurz)
        VALUES (GEN_ID(REC_MM_RezDet, 1), :ARez, :APrijezdPokoje, :AOdjezd, 'ZZ', 4, :AMain, :ANoci, 2, 2, 3, 15,
          'CZK', :AKlient, '', 'Městský poplatek', 0, NULL, NULL);
      IF (MOD(i, 4) = 1) THEN
        INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod,
            PocetOsob, Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
          VALUES (GEN_ID(REC_MM_RezDet, 1), :ARez, :APrijezdPokoje, :AOdjezd, 'WE', 5, :AMain, :ANoci, 1, 1, 12, 400,
            'CZK', :AKlient, '', 'Wellness', 20);
      IF (r = 0 AND MOD(i, 6) = 2) THEN
        INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod,
            PocetOsob, Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
          VALUES (GEN_ID(REC_MM_RezDet, 1), :ARez, :APrijezdPokoje, '31.12.2012', 'PA', 5, 0,
            CAST('31.12.2012' AS TIMESTAMP) - :APrijezdPokoje, 1, 1, 13, 100, 'CZK', :AKlient, '', 'Parkování', 20);
      IF (r = 0 AND MOD(i, 7) = 3) THEN
        INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod,
            PocetOsob, Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
          VALUES (GEN_ID(REC_MM_RezDet, 1), :ARez, '31.12.2012', '1.1.2013', 'RE', 3, 0, 1, 2, 2, 14, 1200, 'CZK',
            :AKlient, '', 'Silvestrovská večeře', 14);

      INSERT INTO REC_MM_RoomingList (ID, CisloRezervace, CisloKlienta, Luzko, TridaKlienta, Cenik)
        VALUES (GEN_ID(REC_MM_RoomingList_Gen, 1), :ARez, IIF(:AMaKlienta = 1 AND :r = 0, :AKlient, NULL), 1, 'A', 1);
      INSERT INTO REC_MM_RoomingList (ID, CisloRezervace, CisloKlienta, Luzko, TridaKlienta, Cenik)
        VALUES (GEN_ID(REC_MM_RoomingList_Gen, 1), :ARez, NULL, 2, 'A', 1);
      r = r + 1;
    END

    /* Every fifth group has come back for a stay in January. */
    IF (MOD(i, 5) = 0) THEN
    BEGIN
      ARez = GEN_ID(REC_MM_Rezervace, 1);
      INSERT INTO REC_MM_REZERVACE (CisloRezervace, CisloSkupiny, CisloPobytu, Status, DatumPrijezd, DatumOdjezd,
          TypPokoje, CisloPokoje, PocetOsob, JmenoSkupiny, SeznamHostu, Cena, CenaUbyt, Mena, CisloCeniku,
          CisloPokladny, CasPrijezdu, CasOdjezdu)
        VALUES (:ARez, :AKlient, GEN_ID(REC_MM_RezervacePobyt, 1), 0, '10.1.2013', '12.1.2013', 'SGL',
          CAST(CAST(100 + MOD(:i, 400) AS INTEGER) AS VARCHAR(10)), 1, :AJmeno, :AJmeno, 1500, 1500, 'CZK', 1, 2, '14:00', '10:00');
      AMain = GEN_ID(REC_MM_RezDet, 1);
      INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod,
          PocetOsob, Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
        VALUES (:AMain, :ARez, '10.1.2013', '12.1.2013', 'UB', 2, 0, 2, 1, 1, 1, 1500, 'CZK', :AKlient, '',
          'Ubytování', 14);
      INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod,
          PocetOsob, Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
        VALUES (GEN_ID(REC_MM_RezDet, 1), :ARez, '10.1.2013', '12.1.2013', 'SN', 3, :AMain, 2, 1, 1, 2, 150, 'CZK',
          :AKlient, '', 'Snídaně', 14);
    END

    /* Two groups in three already run an account: minibar, telephone, and
       for some an advance paid on arrival. */
    IF (AMaKlienta = 1 AND MOD(i, 3) <> 2) THEN
    BEGIN
      AUcet = GEN_ID(REC_CheckHead, 1);
      INSERT INTO REC_CHECKHEAD (CisloUctu, CisloKlienta, JmenoKlienta, TypKlienta, Status, Mena, CisloPokladny,
          REC_DUZP, DATUM_OTEVRENI, Datum_PoslOper, Usr)
        SELECT :AUcet, CisloKlienta, JmenoKlienta, TypKlienta, 1, Mena, COALESCE(CisloPokladny, 2),
          FLOOR(:APrijezd - :CZaklad), :APrijezd + 0.6, :APrijezd + 1.4, 'RECEPCE'
        FROM REC_MM_KLIENT WHERE CisloKlienta = :AKlient;

      ATrzba = 45 * (1 + MOD(i, 4));
      ATrzbaGar = IIF(AMena = 'EUR', ROUND(ATrzba / CKurzStary, 2), ATrzba);
      AID = GEN_ID(REC_CheckDtl, 1);
      INSERT INTO REC_CHECKDTL (ID, CisloUctu, CisloSluzby, CisloPokladny, Datum, DatumPlneni, Pocet, PocetOsob,
          Trzba, TrzbaGar, Mena, DPH, KODRASTRU, TypSluzby, Nazev, SysInfo, Info, TypPlneni, Usr)
        VALUES (:AID, :AUcet, 10, COALESCE(:APokladna, 2), :APrijezd + 1.3, :APrijezd + 1, 1 + MOD(:i, 4), 1,
          :ATrzba, :ATrzbaGar, :AMenaRez, 20, 'MB', 3, 'Minibar', '#TP(TUZ)', '', 'TUZ', 'RECEPCE');
      IF (MOD(i, 2) = 0) THEN
      BEGIN
        ATrzba = 1.5 * (10 + MOD(i, 50));
        ATrzbaGar = IIF(AMena = 'EUR', ROUND(ATrzba / CKurzStary, 2), ATrzba);
        INSERT INTO REC_CHECKDTL (ID, CisloUctu, CisloSluzby, CisloPokladny, Datum, DatumPlneni, Pocet, PocetOsob,
            Trzba, TrzbaGar, Mena, DPH, KODRASTRU, TypSluzby, Nazev, SysInfo, Info, TypPlneni, Usr)
          VALUES (GEN_ID(REC_CheckDtl, 1), :AUcet, 11, COALESCE(:APokladna, 2), :APrijezd + 1.4, :APrijezd + 1,
            10 + MOD(:i, 50), 1, :ATrzba, :ATrzbaGar, :AMenaRez, 20, 'TE', 5, 'Telefon', '#TP(TUZ)', '', 'TUZ',
            'RECEPCE');
      END
      IF (MOD(i, 4) = 0) THEN
      BEGIN
        AID = GEN_ID(Rec_PoklDenik, 1);
        INSERT INTO REC_PoklDenik (ID, CisloPokladny, Poradi, Status, DatumOperace, Mena, TypFin, CisloSluzby,
            KodOperace, CisloUctu, Castka, CastkaCizi, Usr, Rastr, DatumPrvniOperace, SysInfo, Info,
            CisloPokladnyPrvni)
          VALUES (:AID, COALESCE(:APokladna, 2), :AID, 0, :APrijezd + 0.6, :AMenaRez, 1, 343, 'R', :AUcet,
            IIF(:AMena = 'EUR', 200 * :CKurz, 3000), IIF(:AMena = 'EUR', 200, 3000), 'RECEPCE', 'ZZ',
            :APrijezd + 0.6, IIF(:AMena = 'EUR', '#G(200#G)', '#G(3000#G)'), 'Záloha na pobyt',
            COALESCE(:APokladna, 2));
      END
    END
    i = i + 1;
  END
END^

COMMIT^

/* ---------------------------------------------------------------------------
   Regular clients and their other reservations
   ------------------------------------------------------------------------- */

EXECUTE BLOCK AS
  DECLARE CKurz DOUBLE PRECISION = 25.14;
  DECLARE P INTEGER;
  DECLARE X INTEGER;
  DECLARE j INTEGER = 0;
  DECLARE APrvni INTEGER;
  DECLARE AKlient INTEGER;
  DECLARE AJmeno VARCHAR(80);
  DECLARE ATyp INTEGER;
  DECLARE AStatus SMALLINT;
  DECLARE APrijezd TIMESTAMP;
  DECLARE AOdjezd TIMESTAMP;
  DECLARE AMarkovano TIMESTAMP;
  DECLARE ARez INTEGER;
  DECLARE AMain INTEGER;
  DECLARE ACena NUMERIC(15,2);
  DECLARE AMena VARCHAR(3);
BEGIN
  /* A pool of regular clients; their accounts come in the next block. */
  P = FLOOR(CAST(RDB$GET_CONTEXT('USER_SESSION', 'ACCOUNTS') AS INTEGER) / 4);
  IF (P < 20) THEN
    P = 20;
  APrvni = GEN_ID(REC_MM_Klient, P) - P + 1;
  j = RDB$SET_CONTEXT('USER_SESSION', 'POOL_FIRST', APrvni);
  j = RDB$SET_CONTEXT('USER_SESSION', 'POOL_SIZE', P);
  j = 0;
  INSERT INTO REC_MM_KLIENT (CisloKlienta, JmenoKlienta, TypKlienta, CisloPokladny, Mena, Mesto, Stat)
    WITH RECURSIVE N (K) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT K + 1 FROM N WHERE K + 1 < 1000),
      C (K) AS (SELECT CAST(A.K * 1000 + B.K AS INTEGER) FROM N A CROSS JOIN N B WHERE A.K <= :P / 1000)
    SELECT :APrvni + K, 'Stálý host ' || CAST(:APrvni + K AS INTEGER),
      CASE MOD(K, 6) WHEN 0 THEN 'P' ELSE 'F' END,
      CASE MOD(K, 3) WHEN 0 THEN 2 WHEN 1 THEN NULL ELSE 3 END,
      IIF(MOD(K, 10) = 3, 'EUR', NULL), 'Brno', 'CZE'
    FROM C
    WHERE K < :P;

  X = CAST(RDB$GET_CONTEXT('USER_SESSION', 'RESERVATIONS') AS INTEGER);
  WHILE (j < X) DO
  BEGIN
    AKlient = APrvni + MOD(j * 11, P);
    AJmeno = 'Stálý host ' || AKlient;
    ATyp = MOD(j, 10);
    AMarkovano = NULL;
    IF (ATyp < 5) THEN
    BEGIN
      /* Earlier in 2012, departed and charged. */
      APrijezd = CAST('2.1.2012' AS TIMESTAMP) + MOD(j * 13, 350);
      AOdjezd = APrijezd + 1 + MOD(j, 5);
      AStatus = 10;
      AMarkovano = AOdjezd;
    END
    ELSE IF (ATyp < 8) THEN
    BEGIN
      /* Booked for 2013. */
      APrijezd = CAST('2.1.2013' AS TIMESTAMP) + MOD(j * 17, 300);
      AOdjezd = APrijezd + 1 + MOD(j, 6);
      AStatus = 0;
    END
    ELSE IF (ATyp = 8) THEN
    BEGIN
      /* Over New Year, but cancelled. */
      APrijezd = CAST('29.12.2012' AS TIMESTAMP);
      AOdjezd = CAST('2.1.2013' AS TIMESTAMP);
      AStatus = 8;
    END
    ELSE IF (MOD(j, 20) = 9) THEN
    BEGIN
      /* Arrives on 31.12. */
      APrijezd = CAST('31.12.2012' AS TIMESTAMP);
      AOdjezd = CAST('3.1.2013' AS TIMESTAMP);
      AStatus = 0;
    END
    ELSE
    BEGIN
      /* Departs on 31.12. */
      APrijezd = CAST('27.12.2012' AS TIMESTAMP);
      AOdjezd = CAST('31.12.2012' AS TIMESTAMP);
      AStatus = 6;
    END
    AMena = IIF(MOD(MOD(j * 11, P), 10) = 3, 'EUR', 'CZK');
    ACena = 1100 + MOD(j, 12) * 100;
    ARez = GEN_ID(REC_MM_Rezervace, 1);
    INSERT INTO REC_MM_REZERVACE (CisloRezervace, CisloSkupiny, CisloPobytu, Status, DatumPrijezd, DatumOdjezd,
        TypPokoje, CisloPokoje, Mobilni, PocetOsob, JmenoSkupiny, SeznamHostu, Cena, CenaUbyt, Mena, Priorita,
        CisloCeniku, CenaDle, CasPrijezdu, CasOdjezdu, CisloPokladny, CENACIZ, KURZ)
      VALUES (:ARez, :AKlient, GEN_ID(REC_MM_RezervacePobyt, 1), :AStatus, :APrijezd, :AOdjezd,
        IIF(MOD(:j, 2) = 0, 'DBL', 'SGL'), CAST(CAST(100 + MOD(:j * 7, 400) AS INTEGER) AS VARCHAR(10)), 0, 1 + MOD(:j, 2), :AJmeno,
        :AJmeno, :ACena, :ACena, :AMena, 1, 1, 1, '14:00', '10:00', 2,
        IIF(:AMena = 'EUR', ROUND(:ACena / :CKurz, 2), NULL), IIF(:AMena = 'EUR', :CKurz, NULL));
    AMain = GEN_ID(REC_MM_RezDet, 1);
    INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod,
        PocetOsob, Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH, CenaCiz, Kurz, MarkovanoDo)
      VALUES (:AMain, :ARez, :APrijezd, :AOdjezd, 'UB', 2, 0, :AOdjezd - :APrijezd, 1 + MOD(:j, 2), 1, 1, :ACena,
        :AMena, :AKlient, '', 'Ubytování', 14, IIF(:AMena = 'EUR', ROUND(:ACena / :CKurz, 2), NULL),
        IIF(:AMena = 'EUR', :CKurz, NULL), :AMarkovano);
    INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod,
        PocetOsob, Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH, MarkovanoDo)
      VALUES (GEN_ID(REC_MM_RezDet, 1), :ARez, :APrijezd, :AOdjezd, 'SN', 3, :AMain, :AOdjezd - :APrijezd,
        1 + MOD(:j, 2), 1 + MOD(:j, 2), 2, 150, 'CZK', :AKlient, '', 'Snídaně', 14, :AMarkovano);
    INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod,
        PocetOsob, Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH, MarkovanoDo)
      VALUES (GEN_ID(REC_MM_RezDet, 1), :ARez, :APrijezd, :AOdjezd, 'ZZ', 4, :AMain, :AOdjezd - :APrijezd,
        1 + MOD(:j, 2), 1 + MOD(:j, 2), 3, 15, 'CZK', :AKlient, '', 'Městský poplatek', 0, :AMarkovano);
    IF (MOD(j, 3) = 1) THEN
      INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod,
          PocetOsob, Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH, MarkovanoDo)
        VALUES (GEN_ID(REC_MM_RezDet, 1), :ARez, :APrijezd, :AOdjezd, 'PA', 5, 0, :AOdjezd - :APrijezd, 1, 1, 13,
          100, 'CZK', :AKlient, '', 'Parkování', 20, :AMarkovano);
    INSERT INTO REC_MM_RoomingList (ID, CisloRezervace, CisloKlienta, Luzko, TridaKlienta, Cenik)
      VALUES (GEN_ID(REC_MM_RoomingList_Gen, 1), :ARez, :AKlient, 1, 'A', 1);
    j = j + 1;
  END
END^

COMMIT^

/* ---------------------------------------------------------------------------
   Hotel accounts of the regular clients, their rows and payments
   ------------------------------------------------------------------------- */

EXECUTE BLOCK AS
  DECLARE CZaklad TIMESTAMP = '1.1.2050';
  DECLARE CKurz DOUBLE PRECISION = 25.14;
  DECLARE CKurzStary DOUBLE PRECISION = 25.30;
  DECLARE M INTEGER;
  DECLARE R DOUBLE PRECISION;
  DECLARE P INTEGER;
  DECLARE APrvni INTEGER;
  DECLARE a INTEGER = 0;
  DECLARE k INTEGER;
  DECLARE n INTEGER;
  DECLARE ADruh INTEGER;
  DECLARE AUcet INTEGER;
  DECLARE AKlient INTEGER;
  DECLARE AStatus SMALLINT;
  DECLARE AMena VARCHAR(3);
  DECLARE AEur SMALLINT;
  DECLARE APokladna INTEGER;
  DECLARE AOtevreni TIMESTAMP;
  DECLARE ADatum TIMESTAMP;
  DECLARE ADen TIMESTAMP;
  DECLARE ASluzba INTEGER;
  DECLARE ADPH SMALLINT;
  DECLARE ARastr VARCHAR(2);
  DECLARE ATypSluzby SMALLINT;
  DECLARE ANazev VARCHAR(80);
  DECLARE APocet DOUBLE PRECISION;
  DECLARE ATrzba NUMERIC(15,2);
  DECLARE ATrzbaGar NUMERIC(15,2);
  DECLARE ASuma NUMERIC(15,2);
  DECLARE ASumaGar NUMERIC(15,2);
  DECLARE AID INTEGER;
BEGIN
  P = CAST(RDB$GET_CONTEXT('USER_SESSION', 'POOL_SIZE') AS INTEGER);
  APrvni = CAST(RDB$GET_CONTEXT('USER_SESSION', 'POOL_FIRST') AS INTEGER);
  M = CAST(RDB$GET_CONTEXT('USER_SESSION', 'ACCOUNTS') AS INTEGER) - (SELECT COUNT(*) FROM REC_CHECKHEAD);
  R = CAST(RDB$GET_CONTEXT('USER_SESSION', 'ROWS') AS DOUBLE PRECISION) - (SELECT COUNT(*) FROM REC_CHECKDTL);
  IF (R < 0) THEN
    R = 0;

  WHILE (a < M) DO
  BEGIN
    AUcet = GEN_ID(REC_CheckHead, 1);
    AKlient = APrvni + MOD(a * 7, P);
    AEur = IIF(MOD(a, 10) = 3, 1, 0);
    AMena = IIF(AEur = 1, 'EUR', IIF(MOD(a, 2) = 0, 'CZK', NULL));
    APokladna = 2 + MOD(a, 2);
    IF (MOD(a, 4) = 0) THEN
    BEGIN
      AStatus = IIF(MOD(a, 8) = 0, 0, 1);
      ADen = CAST('1.12.2012' AS TIMESTAMP) + MOD(a, 29);
      AOtevreni = ADen + 0.6;
    END
    ELSE
    BEGIN
      AStatus = IIF(MOD(a, 50) = 7, NULL, 2);
      ADen = CAST('1.1.2009' AS TIMESTAMP) + MOD(a * 37, 1450);
      AOtevreni = ADen + 0.6;
    END
    INSERT INTO REC_CHECKHEAD (CisloUctu, CisloKlienta, JmenoKlienta, TypKlienta, Status, Mena, CisloPokladny,
        REC_DUZP, DATUM_OTEVRENI, Datum_PoslOper, DATUM_UZAVRENI, CisloPokladnyUZ, Usr)
      VALUES (:AUcet, :AKlient, 'Stálý host ' || :AKlient, IIF(MOD(:AKlient - :APrvni, 6) = 0, 'P', 'F'), :AStatus,
        :AMena, :APokladna, IIF(MOD(:a, 16) = 4, NULL, FLOOR(:ADen - :CZaklad) + 1), :AOtevreni,
        :AOtevreni + 1, IIF(:AStatus = 2, :AOtevreni + 2, NULL), IIF(:AStatus = 2, :APokladna, NULL), 'RECEPCE');

    /* The account's share of the rows, so that the total comes out exact. */
    n = FLOOR((a + 1) * R / M) - FLOOR(a * R / M);
    k = 0;
    ASuma = 0;
    ASumaGar = 0;
    WHILE (k < n) DO
    BEGIN
      ADruh = MOD(k + a, 12);
      APocet = 1 + MOD(k + a, 3);
      IF (ADruh = 0 OR ADruh = 11) THEN
      BEGIN
        ASluzba = IIF(ADruh = 0, 1, 4); ADPH = 14; ARastr = 'UB'; ATypSluzby = 2;
        ANazev = IIF(ADruh = 0, 'Ubytování', 'Přistýlka'); ATrzba = IIF(ADruh = 0, 1500, 600) * APocet;
      END
      ELSE IF (ADruh = 1 OR ADruh = 10) THEN
      BEGIN
        ASluzba = 2; ADPH = 14; ARastr = 'SN'; ATypSluzby = 3; ANazev = 'Snídaně'; ATrzba = 150 * APocet;
      END
      ELSE IF (ADruh = 2) THEN
      BEGIN
        ASluzba = 3; ADPH = 0; ARastr = 'ZZ'; ATypSluzby = 4; ANazev = 'Městský poplatek'; ATrzba = 15 * APocet;
      END
      ELSE IF (ADruh = 3) THEN
      BEGIN
        ASluzba = 10; ADPH = 20; ARastr = 'MB'; ATypSluzby = 3; ANazev = 'Minibar'; ATrzba = 45 * APocet;
      END
      ELSE IF (ADruh = 4) THEN
      BEGIN
        ASluzba = 11; ADPH = 20; ARastr = 'TE'; ATypSluzby = 5; ANazev = 'Telefon'; ATrzba = 1.5 * (7 + k);
      END
      ELSE IF (ADruh = 5) THEN
      BEGIN
        ASluzba = 12; ADPH = 20; ARastr = 'WE'; ATypSluzby = 5; ANazev = 'Wellness'; ATrzba = 400 * APocet;
      END
      ELSE IF (ADruh = 6) THEN
      BEGIN
        ASluzba = 13; ADPH = 20; ARastr = 'PA'; ATypSluzby = 5; ANazev = 'Parkování'; ATrzba = 100 * APocet;
      END
      ELSE IF (ADruh = 7) THEN
      BEGIN
        ASluzba = 14; ADPH = 14; ARastr = 'RE'; ATypSluzby = 3; ANazev = 'Večeře'; ATrzba = 420 * APocet;
      END
      ELSE IF (ADruh = 8) THEN
      BEGIN
        ASluzba = 15; ADPH = 20; ARastr = 'SA'; ATypSluzby = 5; ANazev = 'Pronájem salonku'; ATrzba = 1500;
      END
      ELSE
      BEGIN
        /* An advance paid at 20 % deducted from the bill. */
        ASluzba = 344; ADPH = 20; ARastr = 'ZZ'; ATypSluzby = 1; ANazev = 'Záloha 20 %'; ATrzba = -500;
      END
      ATrzbaGar = IIF(AEur = 1, ROUND(ATrzba / CKurzStary, 2), ATrzba);
      ADatum = AOtevreni + 0.1 + k * 0.01;
      INSERT INTO REC_CHECKDTL (ID, CisloUctu, CisloSluzby, CisloPokladny, Datum, DatumPlneni, Pocet, PocetOsob,
          Trzba, TrzbaGar, Mena, DPH, KODRASTRU, TypSluzby, Nazev, SysInfo, Info, TypPlneni, Usr)
        VALUES (GEN_ID(REC_CheckDtl, 1), :AUcet, :ASluzba, :APokladna, :ADatum, :ADen + 1 + FLOOR(:k / 8), :APocet, 1,
          :ATrzba, :ATrzbaGar, IIF(:AEur = 1, 'EUR', 'CZK'), :ADPH, :ARastr, :ATypSluzby, :ANazev, '#TP(TUZ)', '',
          'TUZ', 'RECEPCE');
      ASuma = ASuma + ATrzba;
      ASumaGar = ASumaGar + ATrzbaGar;
      k = k + 1;
    END

    IF (AStatus IS NULL OR AStatus = 2) THEN
    BEGIN
      /* Closed: paid in full, in cash, by card or in EUR. */
      AID = GEN_ID(Rec_PoklDenik, 1);
      INSERT INTO REC_PoklDenik (ID, CisloPokladny, Poradi, Status, DatumOperace, Mena, TypFin, CisloSluzby,
          KodOperace, CisloUctu, Castka, CastkaCizi, Usr, Rastr, DatumPrvniOperace, SysInfo, Info,
          CisloPokladnyPrvni)
        VALUES (:AID, :APokladna, :AID, 0, :AOtevreni + 2, IIF(:AEur = 1, 'EUR', 'CZK'),
          IIF(:AEur = 0 AND MOD(:a, 3) = 1, 2, 1), IIF(:AEur = 1, 150, IIF(MOD(:a, 3) = 1, 102, 101)), 'R', :AUcet,
          :ASuma, :ASumaGar, 'RECEPCE', IIF(:AEur = 1, 'PV', IIF(MOD(:a, 3) = 1, 'PK', 'PH')), :AOtevreni + 2,
          '#G(' || CAST(:ASumaGar AS NUMERIC(9,2)) || '#G)', '', :APokladna);
    END
    ELSE IF (MOD(a, 3) = 0) THEN
    BEGIN
      /* Open with an advance. */
      AID = GEN_ID(Rec_PoklDenik, 1);
      INSERT INTO REC_PoklDenik (ID, CisloPokladny, Poradi, Status, DatumOperace, Mena, TypFin, CisloSluzby,
          KodOperace, CisloUctu, Castka, CastkaCizi, Usr, Rastr, DatumPrvniOperace, SysInfo, Info,
          CisloPokladnyPrvni)
        VALUES (:AID, :APokladna, :AID, 0, :AOtevreni + 0.05, IIF(:AEur = 1, 'EUR', 'CZK'), 1, 343, 'R', :AUcet,
          IIF(:AEur = 1, 200 * :CKurz, 5000), IIF(:AEur = 1, 200, 5000), 'RECEPCE', 'ZZ', :AOtevreni + 0.05,
          IIF(:AEur = 1, '#G(200#G)', '#G(5000#G)'), 'Záloha', :APokladna);
    END
    ELSE IF (MOD(a, 3) = 1 AND ASuma > 0) THEN
    BEGIN
      /* Open, half paid. */
      AID = GEN_ID(Rec_PoklDenik, 1);
      INSERT INTO REC_PoklDenik (ID, CisloPokladny, Poradi, Status, DatumOperace, Mena, TypFin, CisloSluzby,
          KodOperace, CisloUctu, Castka, CastkaCizi, Usr, Rastr, DatumPrvniOperace, SysInfo, Info,
          CisloPokladnyPrvni)
        VALUES (:AID, :APokladna, :AID, 0, :AOtevreni + 1, IIF(:AEur = 1, 'EUR', 'CZK'), 1,
          IIF(:AEur = 1, 150, 101), 'R', :AUcet, ROUND(:ASuma / 2, 2), ROUND(:ASumaGar / 2, 2), 'RECEPCE',
          IIF(:AEur = 1, 'PV', 'PH'), :AOtevreni + 1, '', '', :APokladna);
    END
    IF (MOD(a, 7) = 0) THEN
    BEGIN
      /* A payment taken back. */
      AID = GEN_ID(Rec_PoklDenik, 1);
      INSERT INTO REC_PoklDenik (ID, CisloPokladny, Poradi, Status, DatumOperace, Mena, TypFin, CisloSluzby,
          KodOperace, CisloUctu, Castka, CastkaCizi, Usr, Rastr, DatumPrvniOperace, SysInfo, Info,
          CisloPokladnyPrvni)
        VALUES (:AID, :APokladna, :AID, 1, :AOtevreni + 0.5, 'CZK', 1, 101, 'R', :AUcet, 1000, 1000, 'RECEPCE',
          'PH', :AOtevreni + 0.5, '#G(1000#G)', 'Stornováno', :APokladna);
    END
    a = a + 1;
  END

  /* Bar and restaurant sales paid on the spot, one for every ten accounts. */
  INSERT INTO REC_PoklDenik (ID, CisloPokladny, Poradi, Status, DatumOperace, Mena, TypFin, CisloSluzby,
      KodOperace, CisloUctu, Castka, CastkaCizi, Usr, Rastr, DatumPrvniOperace, SysInfo, Info,
      CisloPokladnyPrvni)
    SELECT GEN_ID(Rec_PoklDenik, 1), IIF(MOD(H.CisloUctu, 2) = 0, 1, 4), NULL, 0, H.DATUM_OTEVRENI + 0.3, 'CZK',
      1, 10, 'P', NULL, 120, 120, 'BAR', 'MB', H.DATUM_OTEVRENI + 0.3, 'POS ' || H.CisloUctu, '',
      IIF(MOD(H.CisloUctu, 2) = 0, 1, 4)
    FROM REC_CHECKHEAD H
    WHERE MOD(H.CisloUctu, 10) = 0;
  UPDATE REC_PoklDenik SET Poradi = ID WHERE Poradi IS NULL;
END^

COMMIT^

/* ---------------------------------------------------------------------------
   Stock items, production documents and processes around 1.1.2013
   ------------------------------------------------------------------------- */

EXECUTE BLOCK AS
  DECLARE ADokladu INTEGER;
  DECLARE d INTEGER = 0;
  DECLARE q INTEGER;
  DECLARE APolozek INTEGER;
  DECLARE APrvniPolozka INTEGER;
  DECLARE ADoklad INTEGER;
  DECLARE ADatum TIMESTAMP;
BEGIN
  ADokladu = CAST(RDB$GET_CONTEXT('USER_SESSION', 'DOCUMENTS') AS INTEGER);
  APolozek = FLOOR(ADokladu / 10) + 20;
  APrvniPolozka = GEN_ID(FBS_Gen, APolozek) - APolozek + 1;
  q = 0;
  WHILE (q < APolozek) DO
  BEGIN
    INSERT INTO FBS_STOCK_ITM (ID_STOCK_ITM, NAME, UNIT, ID_VAT, PRICE)
      VALUES (:APrvniPolozka + :q, 'Položka ' || (:APrvniPolozka + :q), IIF(MOD(:q, 3) = 0, 'kg', 'ks'),
        1 + MOD(:q, 4), 10 + MOD(:q * 13, 500));
    q = q + 1;
  END

  WHILE (d < ADokladu) DO
  BEGIN
    ADoklad = GEN_ID(FBS_Gen, 1);
    /* November 2012 to February 2013, one in a few on 31.12 or 1.1. */
    ADatum = CAST('1.11.2012 10:00' AS TIMESTAMP) + MOD(d * 7, 120);
    IF (MOD(d, 25) = 0) THEN
      ADatum = CAST('31.12.2012 18:00' AS TIMESTAMP) + MOD(d, 2);
    INSERT INTO FBS_PROD_LISTS (ID_VOUCHER, VOUCHER_NO, STO_DATE, DESCRIPTION)
      VALUES (:ADoklad, 'PV-' || :ADoklad, :ADatum, 'Doklad ' || :ADoklad);
    q = 0;
    WHILE (q < 3) DO
    BEGIN
      INSERT INTO FBS_PROD_LIST_ITM (ID_PROD_LIST_ITM, ID_VOUCHER, ID_STOCK_ITM, QUANTITY, PRICE, VAT)
        VALUES (GEN_ID(FBS_Gen, 1), :ADoklad, :APrvniPolozka + MOD(:d * 3 + :q, :APolozek), 1 + :q, 20 + :q * 10,
          CASE MOD(:d + :q, 5) WHEN 0 THEN 14 WHEN 1 THEN 20 WHEN 2 THEN 14 WHEN 3 THEN 0 ELSE NULL END);
      q = q + 1;
    END
    INSERT INTO FBS_PROD_LIST_ITM_R (ID_PROD_LIST_ITM_R, ID_VOUCHER, NAME, QUANTITY, PRICE, VAT)
      VALUES (GEN_ID(FBS_Gen, 1), :ADoklad, 'Menu', 10 + MOD(:d, 40), 250, 14);
    INSERT INTO FBS_PROD_LIST_ITM_R (ID_PROD_LIST_ITM_R, ID_VOUCHER, NAME, QUANTITY, PRICE, VAT)
      VALUES (GEN_ID(FBS_Gen, 1), :ADoklad, 'Nápoje', 10 + MOD(:d, 30), 60, IIF(MOD(:d, 9) = 0, NULL, 20));
    INSERT INTO FBS_PROD_LISTS_R (ID_PROD_LISTS_R, ID_VOUCHER, NAME, QUANTITY, PRICE, VAT)
      VALUES (GEN_ID(FBS_Gen, 1), :ADoklad, 'Doklad celkem', 1, 5000 + MOD(:d, 20) * 500, IIF(MOD(:d, 2) = 0, 14, 20));

    /* A production process for every second document. */
    IF (MOD(d, 2) = 0) THEN
    BEGIN
      ADoklad = GEN_ID(FBS_Gen, 1);
      INSERT INTO FBS_PROD_PROCS (ID_PRODUCTION_PROC, PROC_TYPE, PROC_DATE, NAME)
        VALUES (:ADoklad, 19 + MOD(FLOOR(:d / 2), 3), :ADatum, 'Proces ' || :ADoklad);
      INSERT INTO FBS_PROD_PROCS_R (ID_PROD_PROCS_R, ID_PRODUCTION_PROC, NAME, QUANTITY, PRICE, VAT)
        VALUES (GEN_ID(FBS_Gen, 1), :ADoklad, 'Výrobek', 10, 300, IIF(MOD(:d, 3) = 0, 20, 14));
      INSERT INTO FBS_PROD_PROCS_R (ID_PROD_PROCS_R, ID_PRODUCTION_PROC, NAME, QUANTITY, PRICE, VAT)
        VALUES (GEN_ID(FBS_Gen, 1), :ADoklad, 'Obsluha', 1, 2000, NULL);
      INSERT INTO FBS_PROD_ITEMS_R (ID_PROD_ITEMS_R, ID_PRODUCTION_PROC, ID_STOCK_ITM, QUANTITY, PRICE, VAT)
        VALUES (GEN_ID(FBS_Gen, 1), :ADoklad, :APrvniPolozka + MOD(:d, :APolozek), 5, 22, IIF(MOD(:d, 4) = 0, 20, 14));
      INSERT INTO FBS_PROD_ITEMS_R (ID_PROD_ITEMS_R, ID_PRODUCTION_PROC, ID_STOCK_ITM, QUANTITY, PRICE, VAT)
        VALUES (GEN_ID(FBS_Gen, 1), :ADoklad, :APrvniPolozka + MOD(:d + 1, :APolozek), 2, 180, 0);
    END
    d = d + 1;
  END
END^

COMMIT^

/* ---------------------------------------------------------------------------
   Index statistics as a maintained database has them (a restore or the
   DBA's periodic SET STATISTICS), so that the optimizer sees the real sizes.
   ------------------------------------------------------------------------- */

EXECUTE BLOCK AS
  DECLARE AIndex VARCHAR(31);
BEGIN
  FOR SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES
       WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0
        INTO :AIndex DO
    EXECUTE STATEMENT 'SET STATISTICS INDEX ' || AIndex;
END^

COMMIT^

SET TERM ; ^

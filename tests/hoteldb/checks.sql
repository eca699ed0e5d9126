/*
  Behaviour of the hotel database's procedures and functions, run on a fresh
  database with the sample hotel. Sections build on each other in file order
  (a payment made in one is still there in the next); the amounts expected
  are worked out from the sample data in the comments.
  Needs check-helpers.sql.
*/

SET SQL DIALECT 1;
SET TERM ^ ;

/* ---------------------------------------------------------------------------
   Library functions
   ------------------------------------------------------------------------- */

EXECUTE BLOCK AS
  DECLARE AName VARCHAR(100);
  DECLARE AGot VARCHAR(200);
  DECLARE AExpected VARCHAR(200);
BEGIN
  FOR SELECT TRIM(N), G, E FROM (
    SELECT 'Right: last two' N, UDF_Right('abcdef', 2) G, 'ef' E FROM RDB$DATABASE UNION ALL
    SELECT 'Right: longer than the text', UDF_Right('abc', 5), 'abc' FROM RDB$DATABASE UNION ALL
    SELECT 'Right: exactly the text', UDF_Right('abc', 3), 'abc' FROM RDB$DATABASE UNION ALL
    SELECT 'Right: zero', UDF_Right('abc', 0), '' FROM RDB$DATABASE UNION ALL
    SELECT 'Right: negative', UDF_Right('abc', -1), '' FROM RDB$DATABASE UNION ALL
    SELECT 'Right: null text', UDF_Right(NULL, 2), '' FROM RDB$DATABASE UNION ALL
    SELECT 'Right: counts characters', UDF_Right('Příliš', 3), 'liš' FROM RDB$DATABASE UNION ALL
    SELECT 'SubStringLong: middle', UDF_SubStringLong('abcdef', 2, 3), 'bcd' FROM RDB$DATABASE UNION ALL
    SELECT 'SubStringLong: rest', UDF_SubStringLong('abcdef', 4, 8000), 'def' FROM RDB$DATABASE UNION ALL
    SELECT 'SubStringLong: zero length', UDF_SubStringLong('abcdef', 1, 0), '' FROM RDB$DATABASE UNION ALL
    SELECT 'SubStringLong: start past the end', UDF_SubStringLong('abcdef', 7, 8000), '' FROM RDB$DATABASE UNION ALL
    SELECT 'SubStringLong: start before 1', UDF_SubStringLong('abcdef', 0, 3), 'ab' FROM RDB$DATABASE UNION ALL
    SELECT 'SubStringLong: null text', UDF_SubStringLong(NULL, 1, 3), '' FROM RDB$DATABASE UNION ALL
    SELECT 'SubStringLong: counts characters', UDF_SubStringLong('Příliš', 2, 3), 'říl' FROM RDB$DATABASE UNION ALL
    SELECT 'lrTRIM: both ends', '[' || UDF_lrTRIM('  a b  ') || ']', '[a b]' FROM RDB$DATABASE UNION ALL
    SELECT 'lrTRIM: only blanks', UDF_lrTRIM('   '), '' FROM RDB$DATABASE UNION ALL
    SELECT 'lrTRIM: null', UDF_lrTRIM(NULL), '' FROM RDB$DATABASE UNION ALL
    /* Cutting a #G(...#G) tag out of a text, as the cash journal does. */
    SELECT 'tag cut out of the middle',
      UDF_SubStringLong('abc#G(12.5#G)xyz', 1, UDF_PosLong('#G(', 'abc#G(12.5#G)xyz') - 1)
      || UDF_SubStringLong('abc#G(12.5#G)xyz', UDF_PosLong('#G)', 'abc#G(12.5#G)xyz') + 3, 8000),
      'abcxyz' FROM RDB$DATABASE UNION ALL
    SELECT 'tag cut out at the start',
      UDF_SubStringLong('#G(1#G)rest', 1, UDF_PosLong('#G(', '#G(1#G)rest') - 1)
      || UDF_SubStringLong('#G(1#G)rest', UDF_PosLong('#G)', '#G(1#G)rest') + 3, 8000),
      'rest' FROM RDB$DATABASE UNION ALL
    SELECT 'tag cut out at the end',
      UDF_SubStringLong('text#G(1#G)', 1, UDF_PosLong('#G(', 'text#G(1#G)') - 1)
      || UDF_SubStringLong('text#G(1#G)', UDF_PosLong('#G)', 'text#G(1#G)') + 3, 8000),
      'text' FROM RDB$DATABASE
  ) INTO :AName, :AGot, :AExpected DO
    EXECUTE PROCEDURE CHECK_EQ(AName, AGot, AExpected);
END^

EXECUTE BLOCK AS
  DECLARE AName VARCHAR(100);
  DECLARE AGot DOUBLE PRECISION;
  DECLARE AExpected DOUBLE PRECISION;
BEGIN
  FOR SELECT TRIM(N), G, E FROM (
    SELECT 'Abs: negative' N, UDF_Abs(-2.5) G, 2.5 E FROM RDB$DATABASE UNION ALL
    SELECT 'Abs: positive', UDF_Abs(3), 3 FROM RDB$DATABASE UNION ALL
    SELECT 'Abs: below half a heller', UDF_Abs(-0.004), 0.004 FROM RDB$DATABASE UNION ALL
    SELECT 'Abs: null', UDF_Abs(NULL), 0 FROM RDB$DATABASE UNION ALL
    SELECT 'PosLong: opening tag', UDF_PosLong('#G(', 'x#G(1#G)'), 2 FROM RDB$DATABASE UNION ALL
    SELECT 'PosLong: closing tag', UDF_PosLong('#G)', 'x#G(1#G)'), 6 FROM RDB$DATABASE UNION ALL
    SELECT 'PosLong: first of several', UDF_PosLong('c', 'abcabc'), 3 FROM RDB$DATABASE UNION ALL
    SELECT 'PosLong: at the start', UDF_PosLong('ab', 'abc'), 1 FROM RDB$DATABASE UNION ALL
    SELECT 'PosLong: none', UDF_PosLong('zz', 'abc'), 0 FROM RDB$DATABASE UNION ALL
    SELECT 'PosLong: empty pattern', UDF_PosLong('', 'abc'), 0 FROM RDB$DATABASE UNION ALL
    SELECT 'PosLong: null text', UDF_PosLong('a', NULL), 0 FROM RDB$DATABASE UNION ALL
    SELECT 'PosLong: counts characters', UDF_PosLong('š', 'Příliš'), 6 FROM RDB$DATABASE
  ) INTO :AName, :AGot, :AExpected DO
    EXECUTE PROCEDURE CHECK_NUM(AName, AGot, AExpected);
END^

/* ---------------------------------------------------------------------------
   Conversions (latest EUR rates: NB 25.14, NK 24.80, PR 25.50; HUF NB 8.77
   per 100; the November NB rate 25.30 is superseded)
   ------------------------------------------------------------------------- */

EXECUTE BLOCK AS
  DECLARE AName VARCHAR(100);
  DECLARE AGot DOUBLE PRECISION;
  DECLARE AExpected DOUBLE PRECISION;
BEGIN
  FOR SELECT TRIM(N), G, E FROM (
    SELECT 'to crowns: EUR' N, (SELECT OCastka FROM REC_PrevedNaKoruny(NULL, 'EUR', 100)) G, 2514 E FROM RDB$DATABASE UNION ALL
    SELECT 'to crowns: negative EUR', (SELECT OCastka FROM REC_PrevedNaKoruny(150, 'EUR', -40)), -1005.60 FROM RDB$DATABASE UNION ALL
    SELECT 'to crowns: per 100 units', (SELECT OCastka FROM REC_PrevedNaKoruny(NULL, 'HUF', 1000)), 87.70 FROM RDB$DATABASE UNION ALL
    SELECT 'to crowns: home currency', (SELECT OCastka FROM REC_PrevedNaKoruny(NULL, 'CZK', 123.45)), 123.45 FROM RDB$DATABASE UNION ALL
    SELECT 'to crowns: null currency', (SELECT OCastka FROM REC_PrevedNaKoruny(NULL, NULL, 100)), 100 FROM RDB$DATABASE UNION ALL
    SELECT 'to crowns: empty currency', (SELECT OCastka FROM REC_PrevedNaKoruny(NULL, '', 100)), 100 FROM RDB$DATABASE UNION ALL
    SELECT 'to crowns: no rate', (SELECT OCastka FROM REC_PrevedNaKoruny(NULL, 'XXX', 100)), NULL FROM RDB$DATABASE UNION ALL
    SELECT 'to currency: EUR national bank', (SELECT OCastkaCizi FROM REC_PrevedNaMenuTK(NULL, 'EUR', 2514, 'NB')), 100 FROM RDB$DATABASE UNION ALL
    SELECT 'to currency: EUR selling', (SELECT OCastkaCizi FROM REC_PrevedNaMenuTK(NULL, 'EUR', 2550, 'PR')), 100 FROM RDB$DATABASE UNION ALL
    SELECT 'to currency: EUR buying', (SELECT OCastkaCizi FROM REC_PrevedNaMenuTK(NULL, 'EUR', 2480, 'NK')), 100 FROM RDB$DATABASE UNION ALL
    SELECT 'to currency: configured kind for empty', (SELECT OCastkaCizi FROM REC_PrevedNaMenuTK(NULL, 'EUR', 2514, '')), 100 FROM RDB$DATABASE UNION ALL
    SELECT 'to currency: configured kind for null', (SELECT OCastkaCizi FROM REC_PrevedNaMenuTK(NULL, 'EUR', 2514, NULL)), 100 FROM RDB$DATABASE UNION ALL
    SELECT 'to currency: rounded to hundredths', (SELECT OCastkaCizi FROM REC_PrevedNaMenuTK(NULL, 'EUR', 100, 'NB')), 3.98 FROM RDB$DATABASE UNION ALL
    SELECT 'to currency: per 100 units', (SELECT OCastkaCizi FROM REC_PrevedNaMenuTK(NULL, 'HUF', 87.70, 'NB')), 1000 FROM RDB$DATABASE UNION ALL
    SELECT 'to currency: home currency', (SELECT OCastkaCizi FROM REC_PrevedNaMenuTK(NULL, 'CZK', 123.45, 'NB')), 123.45 FROM RDB$DATABASE UNION ALL
    SELECT 'to currency: null currency', (SELECT OCastkaCizi FROM REC_PrevedNaMenuTK(NULL, NULL, 50, 'NB')), 50 FROM RDB$DATABASE UNION ALL
    SELECT 'to currency: unknown rate kind', (SELECT OCastkaCizi FROM REC_PrevedNaMenuTK(NULL, 'EUR', 100, 'XX')), NULL FROM RDB$DATABASE
  ) INTO :AName, :AGot, :AExpected DO
    EXECUTE PROCEDURE CHECK_NUM(AName, AGot, AExpected);
END^

/* ---------------------------------------------------------------------------
   The sample as the update tool finds it
   ------------------------------------------------------------------------- */

EXECUTE BLOCK AS
BEGIN
  /* Groups with an uncharged stay over the night 31.12.2012/1.1.2013, by the
     update tool's own query: not 1005 (cancelled), 1006 (charged), 1007
     (arrives on 31.12) or 1008 (departs on 31.12). */
  EXECUTE PROCEDURE CHECK_LIST('groups staying over New Year',
    'select distinct CisloSkupiny from rec_mm_rezervace, rec_mm_rezdet where rec_mm_rezervace.datumprijezd < ''31.12.2012'' and rec_mm_rezervace.datumodjezd > ''31.12.2012'' and Status <> 8 and rec_mm_rezdet.cislorezervace = rec_mm_rezervace.CisloRezervace and MarkovanoDo is null order by 1',
    '1001,1002,1003,1009,1010');
  EXECUTE PROCEDURE CHECK_LIST('old rates only in pos_taxes',
    'select percentage from pos_taxes order by 1', '0,14,20');
  EXECUTE PROCEDURE CHECK_LIST('old rates only in fbs_vat',
    'select vat_rate from fbs_vat order by id_vat', '0,14,20,14');
  EXECUTE PROCEDURE CHECK_LIST('home currency',
    'select HodnotaCZ from VLH_KONFIG where Item = ''ChangeNarMena''', 'CZK');
END^

SET TERM ; ^
COMMIT;

/* ---------------------------------------------------------------------------
   The rate-change statements of the update tool on the sample: which rows
   each one moves. Undone afterwards.
   ------------------------------------------------------------------------- */

update pos_taxes set pos_taxes.percentage = 15 where pos_taxes.percentage = 14;
update pos_taxes set pos_taxes.percentage = 21 where pos_taxes.percentage = 20;
insert into fbs_vat (id_vat,vat_rate) values ((select Max(id_vat) from fbs_vat)+1 ,15);
insert into fbs_vat (id_vat,vat_rate) values ((select Max(id_vat) from fbs_vat)+1 ,21);
update cissluz set cissluz.dph = 15 where cissluz.dph = 14 and cissluz.typsluzby <> 1;
update cissluz set cissluz.dph = 21 where cissluz.dph = 20 and cissluz.typsluzby <> 1;
update VLH_KONFIG set VLH_KONFIG.hodnotacz = "15" where VLH_KONFIG.hodnotacz = "14" and VLH_KONFIG.Item like "DPHSazba%";
update VLH_KONFIG set VLH_KONFIG.hodnotacz = "21" where VLH_KONFIG.hodnotacz = "20" and VLH_KONFIG.Item like "DPHSazba%";
update rec_mm_rezdet set DPH = 15 where MarkovanoDo is null and DPH = 14 and rec_mm_rezdet.datumdo >= "1.1.2013";
update rec_mm_rezdet set DPH = 21 where MarkovanoDo is null and DPH = 20 and rec_mm_rezdet.datumdo >= "1.1.2013";
update FBS_STOCK_ITM set ID_VAT = (select first 1 ID_VAT from FBS_VAT where VAT_RATE = 15) where ID_VAT in (select ID_VAT from FBS_VAT where VAT_RATE = 14);
update FBS_STOCK_ITM set ID_VAT = (select first 1 ID_VAT from FBS_VAT where VAT_RATE = 21) where ID_VAT in (select ID_VAT from FBS_VAT where VAT_RATE = 20);
update FBS_PROD_LIST_ITM A set A.VAT = 15 where A.VAT is not null and A.VAT = 14 and (select B.STO_DATE from FBS_PROD_LISTS B where A.ID_VOUCHER = B.ID_VOUCHER) >= "1.1.2013";
update FBS_PROD_LIST_ITM A set A.VAT = 21 where A.VAT is not null and A.VAT = 20 and (select B.STO_DATE from FBS_PROD_LISTS B where A.ID_VOUCHER = B.ID_VOUCHER) >= "1.1.2013";
update FBS_PROD_LIST_ITM_R A set A.VAT = 15 where A.VAT is not null and A.VAT = 14 and (select B.STO_DATE from FBS_PROD_LISTS B where A.ID_VOUCHER = B.ID_VOUCHER) >= "1.1.2013";
update FBS_PROD_LIST_ITM_R A set A.VAT = 21 where A.VAT is not null and A.VAT = 20 and (select B.STO_DATE from FBS_PROD_LISTS B where A.ID_VOUCHER = B.ID_VOUCHER) >= "1.1.2013";
update FBS_PROD_LISTS_R A set A.VAT = 15 where A.VAT is not null and A.VAT = 14 and (select B.STO_DATE from FBS_PROD_LISTS B where A.ID_VOUCHER = B.ID_VOUCHER) >= "1.1.2013";
update FBS_PROD_LISTS_R A set A.VAT = 21 where A.VAT is not null and A.VAT = 20 and (select B.STO_DATE from FBS_PROD_LISTS B where A.ID_VOUCHER = B.ID_VOUCHER) >= "1.1.2013";
update FBS_PROD_PROCS_R A set A.VAT = 15 where A.VAT is not null and A.VAT = 14 and (select PROC_TYPE from FBS_PROD_PROCS B where A.ID_PRODUCTION_PROC = B.ID_PRODUCTION_PROC) in (20,21);
update FBS_PROD_PROCS_R A set A.VAT = 21 where A.VAT is not null and A.VAT = 20 and (select PROC_TYPE from FBS_PROD_PROCS B where A.ID_PRODUCTION_PROC = B.ID_PRODUCTION_PROC) in (20,21);
update FBS_PROD_ITEMS_R A set A.VAT = 15 where A.VAT is not null and A.VAT = 14 and (select PROC_TYPE from FBS_PROD_PROCS B where A.ID_PRODUCTION_PROC = B.ID_PRODUCTION_PROC) in (20,21);
update FBS_PROD_ITEMS_R A set A.VAT = 21 where A.VAT is not null and A.VAT = 20 and (select PROC_TYPE from FBS_PROD_PROCS B where A.ID_PRODUCTION_PROC = B.ID_PRODUCTION_PROC) in (20,21);

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE AName VARCHAR(100);
  DECLARE ASql VARCHAR(1000);
  DECLARE AExpected VARCHAR(1000);
BEGIN
  /* Rows listed as id=rate, null rates as null. Documents 103 and 104 are
     dated 1.1.2013 or later, 101 and 102 before (102 late on 31.12);
     processes 502-504 are of types 20 and 21, 501 and 505 of type 19. */
  FOR SELECT TRIM(N), TRIM(S), TRIM(E) FROM (
    SELECT 'pos_taxes' N, 'select id_tax || ''='' || percentage from pos_taxes order by id_tax' S,
      '1=0,2=15,3=21' E FROM RDB$DATABASE UNION ALL
    SELECT 'fbs_vat', 'select id_vat || ''='' || vat_rate from fbs_vat order by id_vat',
      '1=0,2=14,3=20,4=14,5=15,6=21' FROM RDB$DATABASE UNION ALL
    SELECT 'services', 'select CisloSluzby || ''='' || dph from cissluz where dph <> 0 order by CisloSluzby',
      '1=15,2=15,4=15,10=21,11=21,12=21,13=21,14=15,15=21,343=14,344=20' FROM RDB$DATABASE UNION ALL
    SELECT 'settings', 'select Item || ''='' || HodnotaCZ from VLH_KONFIG where HodnotaCZ in (''0'', ''14'', ''15'', ''20'', ''21'') order by 1',
      'DPHSazbaNulova=0,DPHSazbaSnizena=15,DPHSazbaUbytovani=15,DPHSazbaZakladni=21,REC_PocetDniStorna=14' FROM RDB$DATABASE UNION ALL
    SELECT 'reservation rows', 'select ID || ''='' || DPH from rec_mm_rezdet where DPH <> 0 order by ID',
      /* charged ones (1004, 1006, and 30026 and 30028 of 1009) and those ending
         by 31.12 keep their rate */
      '30001=15,30002=15,30004=21,30005=20,30006=15,30007=15,30008=15,30009=15,30010=15,30012=15,30013=15,'
      || '30014=15,30015=15,30016=15,30017=14,30019=15,30020=14,30021=14,30022=15,30023=14,30024=15,30025=15,'
      || '30026=14,30027=15,30028=20,30029=21'
      FROM RDB$DATABASE UNION ALL
    SELECT 'stock items', 'select s.ID_STOCK_ITM || ''='' || v.vat_rate from FBS_STOCK_ITM s join fbs_vat v on v.id_vat = s.ID_VAT order by 1',
      '1=15,2=15,3=21,4=21,5=21,6=15,7=0' FROM RDB$DATABASE UNION ALL
    SELECT 'document items', 'select ID_PROD_LIST_ITM || ''='' || COALESCE(VAT, ''null'') from FBS_PROD_LIST_ITM order by 1',
      '201=14,202=20,203=14,204=20,205=15,206=21,207=null,208=15,209=0' FROM RDB$DATABASE UNION ALL
    SELECT 'document item sales', 'select ID_PROD_LIST_ITM_R || ''='' || COALESCE(VAT, ''null'') from FBS_PROD_LIST_ITM_R order by 1',
      '301=14,302=14,303=20,304=15,305=21,306=null,307=15' FROM RDB$DATABASE UNION ALL
    SELECT 'document sales', 'select ID_PROD_LISTS_R || ''='' || COALESCE(VAT, ''null'') from FBS_PROD_LISTS_R order by 1',
      '401=20,402=14,403=15,404=21,405=null' FROM RDB$DATABASE UNION ALL
    SELECT 'process sales', 'select ID_PROD_PROCS_R || ''='' || COALESCE(VAT, ''null'') from FBS_PROD_PROCS_R order by 1',
      '601=14,602=15,603=21,604=21,605=15,606=null,607=14' FROM RDB$DATABASE UNION ALL
    SELECT 'process items', 'select ID_PROD_ITEMS_R || ''='' || COALESCE(VAT, ''null'') from FBS_PROD_ITEMS_R order by 1',
      '701=14,702=21,703=15,704=21,705=15,706=14,707=null' FROM RDB$DATABASE
  ) INTO :AName, :ASql, :AExpected DO
    EXECUTE PROCEDURE CHECK_LIST('after the rate change: ' || AName, ASql, AExpected);
END^
SET TERM ; ^

ROLLBACK;
SET TERM ^ ;

/* ---------------------------------------------------------------------------
   Balances: charges minus valid cash-journal entries
   ------------------------------------------------------------------------- */

EXECUTE BLOCK AS
  DECLARE AUcet INTEGER;
  DECLARE AHome DOUBLE PRECISION;
  DECLARE AAccount DOUBLE PRECISION;
BEGIN
  FOR SELECT U, H, G FROM (
    SELECT 5001 U, 925.50 H, 925.50 G FROM RDB$DATABASE UNION ALL   /* 240 + 85.50 + 600 */
    SELECT 5002, -3500, -3500 FROM RDB$DATABASE UNION ALL           /* 1500 - 5000; the cancelled 1000 does not count */
    SELECT 5003, 1007.20, 40 FROM RDB$DATABASE UNION ALL            /* 253 + 1257 - 502.80 CZK; 10 + 50 - 20 EUR */
    SELECT 5004, 0, 0 FROM RDB$DATABASE UNION ALL                   /* closed and paid */
    SELECT 5005, 3650, 3650 FROM RDB$DATABASE                       /* 12600 + 1050 - 10000 */
  ) INTO :AUcet, :AHome, :AAccount DO
  BEGIN
    EXECUTE PROCEDURE CHECK_NUM('balance of ' || AUcet,
      (SELECT OZustatek FROM REC_ZustatekUctu(:AUcet)), AHome);
    EXECUTE PROCEDURE CHECK_NUM('account-currency balance of ' || AUcet,
      (SELECT OZustatek FROM REC_ZustatekUctuG(:AUcet)), AAccount);
  END
  EXECUTE PROCEDURE CHECK_NUM('no balance row for a missing account',
    (SELECT COUNT(*) FROM REC_ZustatekUctu(4242)), 0);
  EXECUTE PROCEDURE CHECK_NUM('no account-currency balance row for a missing account',
    (SELECT COUNT(*) FROM REC_ZustatekUctuG(4242)), 0);
END^

/* ---------------------------------------------------------------------------
   Exchange-rate difference: 40 EUR are worth 1005.60 today, the account
   says 1007.20
   ------------------------------------------------------------------------- */

EXECUTE BLOCK AS
  DECLARE AMaxID INTEGER;
BEGIN
  SELECT MAX(ID) FROM REC_CHECKDTL INTO :AMaxID;
  EXECUTE PROCEDURE REC_KurzovyRozdil(5003, 'TESTER');
  EXECUTE PROCEDURE CHECK_LIST('exchange-rate difference row',
    'select CisloUctu || '':'' || CisloSluzby || '':'' || Trzba || '':'' || TrzbaGar || '':'' || Mena || '':'' || KODRASTRU || '':'' || Usr'
    || ' from REC_CHECKDTL where ID > ' || AMaxID || ' order by ID',
    '5003:160:-1.60:0.00:EUR:KR:TESTER');
  EXECUTE PROCEDURE CHECK_NUM('balance after the exchange-rate difference',
    (SELECT OZustatek FROM REC_ZustatekUctu(5003)), 1005.60);
  EXECUTE PROCEDURE CHECK_NUM('account-currency balance unchanged by it',
    (SELECT OZustatek FROM REC_ZustatekUctuG(5003)), 40);

  /* Nothing left to book: again, and for home-currency accounts (null and
     CZK). */
  EXECUTE PROCEDURE REC_KurzovyRozdil(5003, 'TESTER');
  EXECUTE PROCEDURE REC_KurzovyRozdil(5001, 'TESTER');
  EXECUTE PROCEDURE REC_KurzovyRozdil(5002, 'TESTER');
  EXECUTE PROCEDURE CHECK_NUM('rows booked by repeated and home-currency differences',
    (SELECT COUNT(*) FROM REC_CHECKDTL WHERE ID > :AMaxID), 1);
END^

/* ---------------------------------------------------------------------------
   Payments through the cash journal, written as the cash-journal procedure
   writes them
   ------------------------------------------------------------------------- */

CREATE PROCEDURE T_PAY (ICisloUctu INTEGER, ICastka NUMERIC(15,2), ICastkaCizi NUMERIC(15,2),
  IMena VARCHAR(3), IStatus SMALLINT)
AS
  DECLARE AID INTEGER;
BEGIN
  AID = GEN_ID(Rec_PoklDenik, 1);
  INSERT INTO REC_PoklDenik (ID, CisloPokladny, Poradi, Status, DatumOperace, Mena, TypFin, CisloSluzby,
      KodOperace, CisloUctu, Castka, CastkaCizi, Usr, Rastr, DatumPrvniOperace, SysInfo, Info, CisloPokladnyPrvni)
    VALUES (:AID, 2, :AID, :IStatus, 'NOW', :IMena, 1, 101,
      'R', :ICisloUctu, :ICastka, :ICastkaCizi, 'TESTER', 'PH', 'NOW', '', '', 2);
END^

EXECUTE BLOCK AS
  DECLARE AHome NUMERIC(15,2);
  DECLARE AAccount NUMERIC(15,2);
BEGIN
  /* The whole balance paid clears the account in both currencies. */
  SELECT OZustatek FROM REC_ZustatekUctu(5001) INTO :AHome;
  SELECT OZustatek FROM REC_ZustatekUctuG(5001) INTO :AAccount;
  EXECUTE PROCEDURE T_PAY(5001, AHome, AAccount, 'CZK', 0);
  EXECUTE PROCEDURE CHECK_NUM('balance after paying it', (SELECT OZustatek FROM REC_ZustatekUctu(5001)), 0);
  EXECUTE PROCEDURE CHECK_NUM('account-currency balance after paying it', (SELECT OZustatek FROM REC_ZustatekUctuG(5001)), 0);

  /* A negative payment puts debt on the account. */
  EXECUTE PROCEDURE T_PAY(5001, -300, -300, 'CZK', 0);
  EXECUTE PROCEDURE CHECK_NUM('balance after a negative payment', (SELECT OZustatek FROM REC_ZustatekUctu(5001)), 300);
  EXECUTE PROCEDURE CHECK_NUM('account-currency balance after a negative payment', (SELECT OZustatek FROM REC_ZustatekUctuG(5001)), 300);

  /* A cancelled entry does not count. */
  EXECUTE PROCEDURE T_PAY(5001, 300, 300, 'CZK', 1);
  EXECUTE PROCEDURE CHECK_NUM('balance after a cancelled payment', (SELECT OZustatek FROM REC_ZustatekUctu(5001)), 300);

  /* In EUR: crowns and euros go down separately. */
  EXECUTE PROCEDURE T_PAY(5003, 1005.60, 40, 'EUR', 0);
  EXECUTE PROCEDURE CHECK_NUM('EUR account balance after paying it', (SELECT OZustatek FROM REC_ZustatekUctu(5003)), 0);
  EXECUTE PROCEDURE CHECK_NUM('EUR account-currency balance after paying it', (SELECT OZustatek FROM REC_ZustatekUctuG(5003)), 0);
END^

/* ---------------------------------------------------------------------------
   Booking an account row
   ------------------------------------------------------------------------- */

EXECUTE BLOCK AS
  DECLARE AID1 INTEGER;
  DECLARE AID2 INTEGER;
  DECLARE AID3 INTEGER;
  DECLARE APoslOper VARCHAR(40);
  DECLARE AFailed SMALLINT = 0;
BEGIN
  SELECT CAST(Datum_PoslOper AS VARCHAR(40)) FROM REC_CHECKHEAD WHERE CisloUctu = 5002 INTO :APoslOper;

  /* As the account trigger books a reversal: no user, tags in the system
     text, rate and raster code from the service. */
  EXECUTE PROCEDURE REC_CheckDtlInsert2(343, 5002, 2, 0, "NOW", "NOW", 1, 1, -100, -100, "CZK",
    "", "", "DPH 2012/2013 #Pz1415(60004#Pz1415)", "", "TUZ", "", NULL)
    RETURNING_VALUES :AID1;
  EXECUTE PROCEDURE CHECK_LIST('row booked for a reversal',
    'select CisloUctu || '':'' || CisloSluzby || '':'' || CisloPokladny || '':'' || Trzba || '':'' || TrzbaGar'
    || ' || '':'' || Mena || '':'' || DPH || '':'' || KODRASTRU || '':'' || Nazev || '':'' || Usr'
    || ' || '':'' || COALESCE(CisloRezervace, 0) from REC_CHECKDTL where ID = ' || AID1,
    '5002:343:2:-100.00:-100.00:CZK:14:ZZ:Záloha 14 %:' || CURRENT_USER || ':0');
  EXECUTE PROCEDURE CHECK_TRUE('system text holds the tag passed',
    (SELECT COUNT(*) FROM REC_CHECKDTL WHERE ID = :AID1
        AND SysInfo LIKE '%DPH 2012/2013 #Pz1415(60004#Pz1415)%'));

  /* With a user, a name and a reservation, but no supply type. */
  EXECUTE PROCEDURE REC_CheckDtlInsert2(12, 5002, 3, 20003, "NOW", "30.12.2012", 1, 2, 400, 400, "CZK",
    "Wellness - masáž", "", "X", "", "", "", "RECEPCE")
    RETURNING_VALUES :AID2;
  EXECUTE PROCEDURE CHECK_TRUE('each booking gets a new, higher ID', IIF(AID2 > AID1, 1, 0));
  EXECUTE PROCEDURE CHECK_LIST('row booked with user, name and reservation',
    'select DPH || '':'' || KODRASTRU || '':'' || Nazev || '':'' || Usr || '':'' || CisloRezervace || '':'' || SysInfo'
    || ' from REC_CHECKDTL where ID = ' || AID2,
    '20:WE:Wellness - masáž:RECEPCE:20003:X');

  /* Booking leaves the account itself alone (it runs inside updates of it). */
  EXECUTE PROCEDURE CHECK_EQ('last operation of the account after booking',
    (SELECT CAST(Datum_PoslOper AS VARCHAR(40)) FROM REC_CHECKHEAD WHERE CisloUctu = 5002), APoslOper);
  EXECUTE PROCEDURE CHECK_NUM('balance after two bookings',
    (SELECT OZustatek FROM REC_ZustatekUctu(5002)), -3500 - 100 + 400);

  /* A service the catalogue does not know: no rate, no raster code. */
  EXECUTE PROCEDURE REC_CheckDtlInsert2(NULL, 5002, 2, 0, "NOW", "NOW", 1, 1, 1, 1, "CZK",
    "", "", "", "", "TUZ", "", NULL)
    RETURNING_VALUES :AID3;
  EXECUTE PROCEDURE CHECK_LIST('row booked without a service',
    'select COALESCE(DPH, -1) || '':'' || COALESCE(KODRASTRU, ''-'') from REC_CHECKDTL where ID = ' || AID3,
    '-1:-');

  /* An account that does not exist is refused. */
  BEGIN
    EXECUTE PROCEDURE REC_CheckDtlInsert2(1, 4242, 2, 0, "NOW", "NOW", 1, 1, 1, 1, "CZK",
      "", "", "", "", "TUZ", "", NULL)
      RETURNING_VALUES :AID3;
    WHEN EXCEPTION REC_E_CHYBA DO
      AFailed = 1;
  END
  EXECUTE PROCEDURE CHECK_NUM('booking on a missing account refused', AFailed, 1);
  EXECUTE PROCEDURE CHECK_NUM('no row on a missing account',
    (SELECT COUNT(*) FROM REC_CHECKDTL WHERE CisloUctu = 4242), 0);
END^

/* ---------------------------------------------------------------------------
   Finding and opening a client's account
   ------------------------------------------------------------------------- */

EXECUTE BLOCK AS
  DECLARE AUcet INTEGER;
  DECLARE AKlient INTEGER;
  DECLARE ANovy INTEGER;
BEGIN
  EXECUTE PROCEDURE REC_NajdiUcetKlienta(1001, 'Novák Jan', 'F', 2, '') RETURNING_VALUES :AUcet, :AKlient;
  EXECUTE PROCEDURE CHECK_NUM('open account found', AUcet, 5001);
  EXECUTE PROCEDURE CHECK_NUM('client returned with it', AKlient, 1001);

  /* Of several accounts the lowest open one; closed ones do not count. */
  INSERT INTO REC_CHECKHEAD (CisloUctu, CisloKlienta, Status) VALUES (4980, 1007, 2);
  INSERT INTO REC_CHECKHEAD (CisloUctu, CisloKlienta, Status) VALUES (4982, 1007, 0);
  INSERT INTO REC_CHECKHEAD (CisloUctu, CisloKlienta, Status) VALUES (4981, 1007, 1);
  EXECUTE PROCEDURE REC_NajdiUcetKlienta(1007, '', '', 2, '') RETURNING_VALUES :AUcet, :AKlient;
  EXECUTE PROCEDURE CHECK_NUM('lowest open account', AUcet, 4981);

  /* Only a closed account: a new one is opened, then found again. */
  EXECUTE PROCEDURE REC_NajdiUcetKlienta(1004, '', '', 2, 'Nový účet') RETURNING_VALUES :ANovy, :AKlient;
  EXECUTE PROCEDURE CHECK_TRUE('new account numbered above the existing ones', IIF(ANovy > 5100, 1, 0));
  EXECUTE PROCEDURE CHECK_LIST('new account',
    'select CisloKlienta || '':'' || JmenoKlienta || '':'' || TypKlienta || '':'' || Status || '':'''
    || ' || COALESCE(Mena, ''null'') || '':'' || CisloPokladny || '':'' || Info from REC_CHECKHEAD where CisloUctu = ' || ANovy,
    '1004:Svobodová Eva:F:0:null:2:Nový účet');
  EXECUTE PROCEDURE REC_NajdiUcetKlienta(1004, '', '', 2, '') RETURNING_VALUES :AUcet, :AKlient;
  EXECUTE PROCEDURE CHECK_NUM('new account found again', AUcet, ANovy);
  EXECUTE PROCEDURE CHECK_NUM('open accounts of the client',
    (SELECT COUNT(*) FROM REC_CHECKHEAD WHERE CisloKlienta = 1004 AND Status < 2), 1);

  /* Opened in the client's currency, under the name given. */
  EXECUTE PROCEDURE REC_NajdiUcetKlienta(1012, 'Schmidt A.', 'F', 3, '') RETURNING_VALUES :ANovy, :AKlient;
  EXECUTE PROCEDURE CHECK_LIST('new account in the client''s currency',
    'select JmenoKlienta || '':'' || Mena || '':'' || Status from REC_CHECKHEAD where CisloUctu = ' || ANovy,
    'Schmidt A.:EUR:0');
END^

/* ---------------------------------------------------------------------------
   Tax point date
   ------------------------------------------------------------------------- */

EXECUTE BLOCK AS
BEGIN
  EXECUTE PROCEDURE REC_ZmenDUZP(5001, CAST("1.1.2013" AS TIMESTAMP) - CAST("1.1.2050" AS TIMESTAMP));
  EXECUTE PROCEDURE CHECK_LIST('tax point dates',
    'select CisloUctu || ''='' || COALESCE(REC_DUZP, 0) from REC_CHECKHEAD where CisloUctu in (5001, 5002, 5005) order by 1',
    '5001=-13514,5002=-13515,5005=0');
  EXECUTE PROCEDURE REC_ZmenDUZP(5001, -13515);
  EXECUTE PROCEDURE CHECK_NUM('tax point date moved back',
    (SELECT REC_DUZP FROM REC_CHECKHEAD WHERE CisloUctu = 5001), -13515);
END^

/* ---------------------------------------------------------------------------
   Charging a group's stay (account rows listed as
   service:nights:crowns:account currency:rate)
   ------------------------------------------------------------------------- */

EXECUTE BLOCK AS
  DECLARE AUcet INTEGER;
  DECLARE APocet INTEGER;
  DECLARE ACastka DOUBLE PRECISION;
  DECLARE AMaxID INTEGER;
  DECLARE ARows VARCHAR(200) = 'select CisloSluzby || '':'' || CAST(Pocet AS INTEGER) || '':'' || Trzba || '':'' || TrzbaGar || '':'' || DPH from REC_CHECKDTL where ID > ';
BEGIN
  /* Group 1001 up to 31.12.2012 (balance of 5001 is 300 from the payments
     above): 3 nights 28.12-31.12 of room 1800, breakfast 2 x 150, city tax
     2 x 15 (rate 0), wellness 400 (rate 20), 2 nights of parking 100
     (rate 20); nothing of the dinner starting on 31.12 nor of January. */
  /* Rows keep the rate of the detail row, not the service's: the January
     stay has been moved to 15 % as the rate change does. */
  UPDATE REC_MM_REZDET SET DPH = 15 WHERE CisloRezervace = 20002;
  SELECT MAX(ID) FROM REC_CHECKDTL INTO :AMaxID;
  SELECT OCisloUctu, OPocetPolozek, OCastka
    FROM Rec_MM_MarkujUbytovaniKlienta(1001, "31.12.2012", 2, "Internal")
    INTO :AUcet, :APocet, :ACastka;
  EXECUTE PROCEDURE CHECK_NUM('charged to the open account', AUcet, 5001);
  EXECUTE PROCEDURE CHECK_NUM('rows charged up to 31.12.', APocet, 5);
  EXECUTE PROCEDURE CHECK_NUM('amount charged up to 31.12.', ACastka, 7790);
  EXECUTE PROCEDURE CHECK_LIST('rows charged up to 31.12.',
    ARows || AMaxID || ' and CisloUctu = 5001 order by ID',
    '1:3:5400.00:5400.00:14,2:3:900.00:900.00:14,3:3:90.00:90.00:0,12:3:1200.00:1200.00:20,13:2:200.00:200.00:20');
  EXECUTE PROCEDURE CHECK_LIST('rows reference reservation and detail row',
    'select SysInfo from REC_CHECKDTL where ID > ' || AMaxID || ' order by ID',
    'UB #R20001#D30001#TP(TUZ),UB #R20001#D30002#TP(TUZ),UB #R20001#D30003#TP(TUZ),UB #R20001#D30004#TP(TUZ),UB #R20001#D30005#TP(TUZ)');
  EXECUTE PROCEDURE CHECK_LIST('charged up to',
    'select ID || ''='' || T_DATE(MarkovanoDo) from REC_MM_REZDET where CisloRezervace in (20001, 20002) order by ID',
    '30001=31.12.2012,30002=31.12.2012,30003=31.12.2012,30004=31.12.2012,30005=31.12.2012,30006=null,30007=null,30008=null');
  EXECUTE PROCEDURE CHECK_NUM('balance after charging', (SELECT OZustatek FROM REC_ZustatekUctu(5001)), 300 + 7790);

  /* The rest of both stays: 3 more nights from 31.12, the dinner, and the
     January stay; the parking is done. */
  SELECT MAX(ID) FROM REC_CHECKDTL INTO :AMaxID;
  SELECT OCisloUctu, OPocetPolozek, OCastka
    FROM Rec_MM_MarkujUbytovaniKlienta(1001, "1.1.3000", 2, "Internal")
    INTO :AUcet, :APocet, :ACastka;
  EXECUTE PROCEDURE CHECK_NUM('rest charged to the same account', AUcet, 5001);
  EXECUTE PROCEDURE CHECK_NUM('rest: rows', APocet, 7);
  EXECUTE PROCEDURE CHECK_NUM('rest: amount', ACastka, 13290);
  EXECUTE PROCEDURE CHECK_LIST('rest: rows charged',
    ARows || AMaxID || ' order by ID',
    '1:3:5400.00:5400.00:14,2:3:900.00:900.00:14,3:3:90.00:90.00:0,12:3:1200.00:1200.00:20,14:1:2400.00:2400.00:14,'
    || '1:2:3000.00:3000.00:15,2:2:300.00:300.00:15');
  EXECUTE PROCEDURE CHECK_LIST('rest: charged up to',
    'select ID || ''='' || T_DATE(MarkovanoDo) from REC_MM_REZDET where CisloRezervace in (20001, 20002) order by ID',
    '30001=3.1.2013,30002=3.1.2013,30003=3.1.2013,30004=3.1.2013,30005=31.12.2012,30006=1.1.2013,30007=12.1.2013,30008=12.1.2013');

  /* Nothing left. */
  SELECT OCisloUctu, OPocetPolozek, OCastka
    FROM Rec_MM_MarkujUbytovaniKlienta(1001, "1.1.3000", 2, "Internal")
    INTO :AUcet, :APocet, :ACastka;
  EXECUTE PROCEDURE CHECK_NUM('nothing charged twice: account', AUcet, 5001);
  EXECUTE PROCEDURE CHECK_NUM('nothing charged twice: rows', APocet, 0);
  EXECUTE PROCEDURE CHECK_NUM('nothing charged twice: amount', ACastka, 0);

  /* EUR stay: 4 nights 27.12-31.12 of 70 EUR (1760 CZK), breakfast 2 x 6 EUR
     (2 x 150 CZK), on the EUR account. */
  SELECT MAX(ID) FROM REC_CHECKDTL INTO :AMaxID;
  SELECT OCisloUctu FROM Rec_MM_MarkujUbytovaniKlienta(1003, "31.12.2012", 3, "Internal") INTO :AUcet;
  EXECUTE PROCEDURE CHECK_NUM('EUR stay charged to the EUR account', AUcet, 5003);
  EXECUTE PROCEDURE CHECK_LIST('EUR stay rows',
    'select CisloSluzby || '':'' || CAST(Pocet AS INTEGER) || '':'' || Trzba || '':'' || TrzbaGar || '':'' || Mena from REC_CHECKDTL where ID > ' || AMaxID || ' order by ID',
    '1:4:7040.00:280.00:EUR,2:4:1200.00:48.00:EUR');

  /* A cancelled stay is not charged; the client still gets an account. */
  SELECT MAX(ID) FROM REC_CHECKDTL INTO :AMaxID;
  SELECT OCisloUctu, OPocetPolozek FROM Rec_MM_MarkujUbytovaniKlienta(1005, "1.1.3000", 2, "Internal") INTO :AUcet, :APocet;
  EXECUTE PROCEDURE CHECK_NUM('cancelled stay: rows', APocet, 0);
  EXECUTE PROCEDURE CHECK_NUM('cancelled stay: nothing booked', (SELECT COUNT(*) FROM REC_CHECKDTL WHERE ID > :AMaxID), 0);
  EXECUTE PROCEDURE CHECK_LIST('cancelled stay: account opened',
    'select CisloKlienta || '':'' || Status from REC_CHECKHEAD where CisloUctu = ' || AUcet, '1005:0');
  EXECUTE PROCEDURE CHECK_LIST('cancelled stay: rows stay uncharged',
    'select T_DATE(MarkovanoDo) from REC_MM_REZDET where CisloRezervace = 20008', 'null');

  /* A group without a client record: the account takes the group's name. */
  SELECT OCisloUctu, OPocetPolozek, OCastka FROM Rec_MM_MarkujUbytovaniKlienta(1010, "31.12.2012", 3, "Internal")
    INTO :AUcet, :APocet, :ACastka;
  EXECUTE PROCEDURE CHECK_LIST('group without client record',
    'select CisloKlienta || '':'' || JmenoKlienta || '':'' || CisloPokladny from REC_CHECKHEAD where CisloUctu = ' || AUcet,
    '1010:Kovář Pavel:3');
  EXECUTE PROCEDURE CHECK_NUM('group without client record: amount', ACastka, 2 * 1800 + 2 * 2 * 150);

  /* Already charged in full: nothing more, on the existing account. */
  SELECT OCisloUctu, OPocetPolozek FROM Rec_MM_MarkujUbytovaniKlienta(1006, "1.1.3000", 2, "Internal") INTO :AUcet, :APocet;
  EXECUTE PROCEDURE CHECK_NUM('charged stay: account', AUcet, 5005);
  EXECUTE PROCEDURE CHECK_NUM('charged stay: rows', APocet, 0);
END^

/* A stay split at 31.12.: the first part departs on that day, the second
   arrives on it, and each holds a row of the whole period 30.12.-2.1. Each
   part is charged only for its own nights; an arrival in the afternoon
   counts from its day. */
EXECUTE BLOCK AS
  DECLARE AMaxID INTEGER;
  DECLARE APocet INTEGER;
BEGIN
  INSERT INTO REC_MM_REZERVACE (CisloRezervace, CisloSkupiny, Status, DatumPrijezd, DatumOdjezd)
    VALUES (20051, 1014, 6, '30.12.2012 14:00', '31.12.2012');
  INSERT INTO REC_MM_REZERVACE (CisloRezervace, CisloSkupiny, Status, DatumPrijezd, DatumOdjezd)
    VALUES (20052, 1014, 6, '31.12.2012', '2.1.2013 10:00');
  INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, Link, Pocet, CisloSluzby, Cena, DPH)
    VALUES (30051, 20051, '30.12.2012', '2.1.2013', 0, 1, 1, 1000, 14);
  INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, Link, Pocet, CisloSluzby, Cena, DPH)
    VALUES (30052, 20052, '30.12.2012', '2.1.2013', 0, 1, 1, 1000, 15);
  SELECT MAX(ID) FROM REC_CHECKDTL INTO :AMaxID;
  SELECT OPocetPolozek FROM Rec_MM_MarkujUbytovaniKlienta(1014, "1.1.3000", 2, "Internal") INTO :APocet;
  EXECUTE PROCEDURE CHECK_LIST('split stay: rows',
    'select CisloSluzby || '':'' || CAST(Pocet AS INTEGER) || '':'' || Trzba || '':'' || DPH || '':'' || CisloRezervace'
    || ' from REC_CHECKDTL where ID > ' || AMaxID || ' order by ID',
    '1:1:1000.00:14:20051,1:2:2000.00:15:20052');
  EXECUTE PROCEDURE CHECK_LIST('split stay: charged up to',
    'select T_DATE(MarkovanoDo) from REC_MM_REZDET where ID in (30051, 30052) order by ID',
    '31.12.2012,2.1.2013');
END^

/* ---------------------------------------------------------------------------
   Privileges for the application role, also on objects added later
   ------------------------------------------------------------------------- */

CREATE PROCEDURE T_ADDED_LATER AS BEGIN END^
/* A new transaction, so that its snapshot sees the new procedure. */
COMMIT^

EXECUTE BLOCK AS
  DECLARE AName VARCHAR(100);
  DECLARE APriv CHAR(1);
  DECLARE AObject VARCHAR(31);
  DECLARE AType SMALLINT;
  DECLARE AFailed SMALLINT = 0;
BEGIN
  EXECUTE PROCEDURE VLH_GENERAL_GRANT("VLW_APP_ROLE");
  /* Again, as after every installation: privileges held already are no
     error. */
  EXECUTE PROCEDURE VLH_GENERAL_GRANT("VLW_APP_ROLE");
  FOR SELECT TRIM(N), P, TRIM(O), T FROM (
    SELECT 'execute on the booking procedure' N, 'X' P, 'REC_CHECKDTLINSERT2' O, 5 T FROM RDB$DATABASE UNION ALL
    SELECT 'execute on a procedure added later', 'X', 'T_ADDED_LATER', 5 FROM RDB$DATABASE UNION ALL
    SELECT 'execute on the grant procedure', 'X', 'VLH_GENERAL_GRANT', 5 FROM RDB$DATABASE UNION ALL
    SELECT 'execute on a function', 'X', 'UDF_ABS', 15 FROM RDB$DATABASE UNION ALL
    SELECT 'select on accounts', 'S', 'REC_CHECKHEAD', 0 FROM RDB$DATABASE UNION ALL
    SELECT 'update on account rows', 'U', 'REC_CHECKDTL', 0 FROM RDB$DATABASE UNION ALL
    SELECT 'insert on semaphores', 'I', 'TMP_SEM_TABLESYNCH', 0 FROM RDB$DATABASE UNION ALL
    SELECT 'usage of a generator', 'G', 'REC_MM_REZDET', 14 FROM RDB$DATABASE
  ) INTO :AName, :APriv, :AObject, :AType DO
    EXECUTE PROCEDURE CHECK_TRUE('role has ' || AName,
      (SELECT IIF(COUNT(*) > 0, 1, 0) FROM RDB$USER_PRIVILEGES
        WHERE RDB$USER = 'VLW_APP_ROLE' AND RDB$USER_TYPE = 13
          AND RDB$PRIVILEGE = :APriv AND RDB$RELATION_NAME = :AObject AND RDB$OBJECT_TYPE = :AType));

  BEGIN
    EXECUTE PROCEDURE VLH_GENERAL_GRANT("NO_SUCH_ROLE");
    WHEN EXCEPTION REC_E_CHYBA DO
      AFailed = 1;
  END
  EXECUTE PROCEDURE CHECK_NUM('grant to a missing role refused', AFailed, 1);
END^

/* ---------------------------------------------------------------------------
   Czech text in the database's own code page: one byte per letter
   ------------------------------------------------------------------------- */

EXECUTE BLOCK AS
BEGIN
  /* "Novák Jan", with á as the single byte E1. */
  EXECUTE PROCEDURE CHECK_TRUE('group name in Windows-1250',
    (SELECT IIF(CAST(JmenoSkupiny AS VARCHAR(80) CHARACTER SET OCTETS) = x'4E6F76E16B204A616E', 1, 0)
      FROM REC_MM_REZERVACE WHERE CisloRezervace = 20001));
  EXECUTE PROCEDURE CHECK_NUM('service name: letters',
    (SELECT CHAR_LENGTH(Nazev) FROM cissluz WHERE CisloSluzby = 14), 20);
  EXECUTE PROCEDURE CHECK_NUM('service name: bytes',
    (SELECT OCTET_LENGTH(Nazev) FROM cissluz WHERE CisloSluzby = 14), 20);
END^

SET TERM ; ^
COMMIT;


/*
  Hotel database: tables, keys, indexes, generators and the application role.

  The database runs in SQL dialect 1, as the hotel application has always
  used it:
    - DATE carries a time of day: it is the TIMESTAMP type. Columns are
      declared TIMESTAMP here, which is the same type, because isql warns
      about every use of the old name;
    - double-quoted text is a string literal, so identifiers are never quoted;
    - NUMERIC with a precision above 9 is stored as DOUBLE PRECISION, which is
      how every money column below (NUMERIC(15,2)) is really held;
    - there is no BIGINT.
  Day numbers (REC_DUZP) are whole days relative to 1.1.2050, so every date of
  this century before 2050 is negative (31.12.2012 is -13515).

  Names are unquoted and therefore stored in upper case; the mixed case below
  is only for reading.
*/

SET SQL DIALECT 1;

/* ---------------------------------------------------------------------------
   Configuration and cash desks
   ------------------------------------------------------------------------- */

/* System settings as text, one row per item (ChangeNarMena, DPHSazba..., ...). */
CREATE TABLE VLH_KONFIG (
  Item          VARCHAR(40) NOT NULL,
  HodnotaCZ     VARCHAR(250),
  Popis         VARCHAR(250),
  CONSTRAINT PK_VLH_KONFIG PRIMARY KEY (Item)
);

/* Business units; for the reception module REC_NUM is the cash-desk number.
   BU_TYPE: R reception, P point of sale, S stock. */
CREATE TABLE VLH_BU (
  REC_NUM       INTEGER NOT NULL,
  BU_TYPE       VARCHAR(2),
  Nazev         VARCHAR(80),
  CONSTRAINT PK_VLH_BU PRIMARY KEY (REC_NUM)
);

/* ---------------------------------------------------------------------------
   Rate tables and the service catalogue
   ------------------------------------------------------------------------- */

/* Tax rates of the point-of-sale module. */
CREATE TABLE pos_taxes (
  id_tax        INTEGER NOT NULL,
  name          VARCHAR(40),
  percentage    SMALLINT NOT NULL,
  CONSTRAINT PK_POS_TAXES PRIMARY KEY (id_tax)
);

/* VAT rates of the stock and production module; stock items point here. */
CREATE TABLE fbs_vat (
  id_vat        INTEGER NOT NULL,
  vat_rate      SMALLINT NOT NULL,
  name          VARCHAR(40),
  CONSTRAINT PK_FBS_VAT PRIMARY KEY (id_vat)
);

/* Reception service catalogue.
   KodRastru groups services for reports; "ZZ" marks items outside VAT
   (advances, city tax), whose rate is never re-rated.
   typsluzby 1 are advances: they keep the rate they were paid with.
   For payment services PocetOsob holds the financial type of the cash-journal
   entry (1 cash, 2 card, ...), for the others the number of persons.
   LOption holds option letters; G = amounts in the account currency are taken
   as entered, not converted. */
CREATE TABLE cissluz (
  CisloSluzby   INTEGER NOT NULL,
  Nazev         VARCHAR(80),
  dph           SMALLINT,
  typsluzby     SMALLINT,
  KodRastru     VARCHAR(2),
  PocetOsob     SMALLINT,
  LOption       VARCHAR(16),
  Cena          NUMERIC(15,2),
  Jednotka      VARCHAR(10),
  CONSTRAINT PK_CISSLUZ PRIMARY KEY (CisloSluzby)
);
CREATE INDEX IX_CISSLUZ_TYPSLUZBY ON cissluz (typsluzby);

/* Exchange rates: Kurz crowns for Mnozstvi units of Mena, by rate kind
   (NB national bank, NK buying, PR selling), valid from PlatnostOd. */
CREATE TABLE REC_CM_KURZY (
  Mena          VARCHAR(3) NOT NULL,
  TypKurzu      VARCHAR(2) NOT NULL,
  PlatnostOd    TIMESTAMP NOT NULL,
  Mnozstvi      INTEGER DEFAULT 1 NOT NULL,
  Kurz          DOUBLE PRECISION NOT NULL,
  CONSTRAINT PK_REC_CM_KURZY PRIMARY KEY (Mena, TypKurzu, PlatnostOd)
);

/* ---------------------------------------------------------------------------
   Clients
   ------------------------------------------------------------------------- */

/* TypKlienta: F person, P company, CK travel agency.
   CisloPokladny is the client's home cash desk, Mena the currency in which a
   new account of the client is opened (null = home currency). */
CREATE TABLE REC_MM_KLIENT (
  CisloKlienta  INTEGER NOT NULL,
  JmenoKlienta  VARCHAR(80),
  TypKlienta    VARCHAR(10),
  CisloPokladny INTEGER,
  Mena          VARCHAR(3),
  Ulice         VARCHAR(80),
  Mesto         VARCHAR(80),
  PSC           VARCHAR(10),
  Stat          VARCHAR(3),
  ICO           VARCHAR(12),
  DIC           VARCHAR(16),
  Telefon       VARCHAR(30),
  Email         VARCHAR(80),
  CONSTRAINT PK_REC_MM_KLIENT PRIMARY KEY (CisloKlienta)
);
CREATE INDEX IX_REC_MM_KLIENT_JMENO ON REC_MM_KLIENT (JmenoKlienta);

/* ---------------------------------------------------------------------------
   Reservations
   ------------------------------------------------------------------------- */

/* One reservation is one room for one stay. A group (CisloSkupiny) is the
   client number of whoever pays for it. Status: 0 booked, 6 checked in,
   8 cancelled, 10 departed.
   Nothing here may be called MarkovanoDo: the charge state belongs to the
   detail rows and queries join both tables without qualifying it. */
CREATE TABLE REC_MM_REZERVACE (
  CisloRezervace  INTEGER NOT NULL,
  CisloSkupiny    INTEGER,
  CisloPobytu     INTEGER,
  Status          SMALLINT DEFAULT 0,
  DatumPrijezd    TIMESTAMP,
  DatumOdjezd     TIMESTAMP,
  TypPokoje       VARCHAR(10),
  CisloPokoje     VARCHAR(10),
  Mobilni         SMALLINT DEFAULT 0,
  PocetOsob       SMALLINT,
  Options         VARCHAR(32),
  JmenoSkupiny    VARCHAR(80),
  SeznamHostu     VARCHAR(250),
  Info            VARCHAR(250),
  Cena            NUMERIC(15,2),
  CenaUbyt        NUMERIC(15,2),
  Mena            VARCHAR(3),
  Priorita        SMALLINT,
  CisloCeniku     INTEGER,
  CenaDle         SMALLINT,
  Refresh         SMALLINT DEFAULT 0,
  CasPrijezdu     VARCHAR(5),
  CasOdjezdu      VARCHAR(5),
  VybaveniPokoje  VARCHAR(64),
  CisloPokladny   INTEGER,
  Navazuje        INTEGER,
  Predchazi       INTEGER,
  CENACIZ         NUMERIC(15,2),
  KURZ            DOUBLE PRECISION,
  REC_DUZP        INTEGER,
  PUVTYP          VARCHAR(10),
  SKUTTYP         VARCHAR(10),
  STUTUR          VARCHAR(10),
  LinkCisloPokoje VARCHAR(10),
  PocetOsobUK     SMALLINT,
  VybSluz         VARCHAR(250),
  POHLAVI         VARCHAR(1),
  EXTERNALID      VARCHAR(40),
  D1              VARCHAR(40),
  D2              VARCHAR(40),
  D3              VARCHAR(40),
  DatumPorizeni   TIMESTAMP DEFAULT 'NOW',
  CONSTRAINT PK_REC_MM_REZERVACE PRIMARY KEY (CisloRezervace)
);
/* A group's reservations in the order they were made: the engine walks this
   index for the group's first reservation instead of walking the primary key
   of every reservation in the house until it meets one of the group's. */
CREATE INDEX IX_REC_MM_REZERVACE_SKUPINA ON REC_MM_REZERVACE (CisloSkupiny, CisloRezervace);
CREATE INDEX IX_REC_MM_REZERVACE_POBYT ON REC_MM_REZERVACE (CisloPobytu);
CREATE INDEX IX_REC_MM_REZERVACE_PRIJEZD ON REC_MM_REZERVACE (DatumPrijezd);
CREATE INDEX IX_REC_MM_REZERVACE_ODJEZD ON REC_MM_REZERVACE (DatumOdjezd);

/* Priced rows of a reservation for a period DatumOD..DatumDO (departure day
   not included). A main row has Link 0 or null; a linked row (breakfast,
   city tax, ...) has the ID of its main row in Link. One night costs
   Cena * Pocet in home currency (CenaCiz * Pocet in Mena).
   MarkovanoDo: the day up to which the row has been charged to an account,
   null while nothing has been charged. No Status or CisloSkupiny here, for the
   same reason as above. */
CREATE TABLE REC_MM_REZDET (
  ID              INTEGER NOT NULL,
  CisloRezervace  INTEGER NOT NULL,
  DatumOD         TIMESTAMP,
  DatumDO         TIMESTAMP,
  KodRastru       VARCHAR(2),
  TypSluzby       SMALLINT,
  Link            INTEGER DEFAULT 0,
  PocetPeriod     INTEGER,
  PocetOsob       SMALLINT,
  Pocet           DOUBLE PRECISION DEFAULT 1,
  CisloSluzby     INTEGER,
  Cena            NUMERIC(15,2),
  Mena            VARCHAR(3),
  CisloKlienta    INTEGER,
  LOption         VARCHAR(16),
  Nazev           VARCHAR(80),
  DPH             SMALLINT,
  CenaCiz         NUMERIC(15,2),
  Kurz            DOUBLE PRECISION,
  CenaMas         NUMERIC(15,2),
  KurzMas         DOUBLE PRECISION,
  MenaMas         VARCHAR(3),
  REC_DUZP        INTEGER,
  MarkovanoDo     TIMESTAMP,
  CONSTRAINT PK_REC_MM_REZDET PRIMARY KEY (ID)
);
CREATE INDEX IX_REC_MM_REZDET_REZERVACE ON REC_MM_REZDET (CisloRezervace);
CREATE INDEX IX_REC_MM_REZDET_LINK ON REC_MM_REZDET (Link);
CREATE INDEX IX_REC_MM_REZDET_KLIENT ON REC_MM_REZDET (CisloKlienta);
CREATE INDEX IX_REC_MM_REZDET_DATUMDO ON REC_MM_REZDET (DatumDO);

/* Guests of a reservation, one per bed. */
CREATE TABLE REC_MM_RoomingList (
  ID              INTEGER NOT NULL,
  CisloRezervace  INTEGER NOT NULL,
  CisloKlienta    INTEGER,
  Luzko           SMALLINT,
  TridaKlienta    VARCHAR(10),
  Cenik           INTEGER,
  CONSTRAINT PK_REC_MM_ROOMINGLIST PRIMARY KEY (ID)
);
CREATE INDEX IX_REC_MM_ROOMINGLIST_REZ ON REC_MM_RoomingList (CisloRezervace);
CREATE INDEX IX_REC_MM_ROOMINGLIST_KLIENT ON REC_MM_RoomingList (CisloKlienta);

/* ---------------------------------------------------------------------------
   Hotel accounts
   ------------------------------------------------------------------------- */

/* Status: 0 opened, 1 in use, 2 closed; accounts taken over from the old
   system may have none. Mena is the account currency (null or empty = home
   currency). REC_DUZP is the tax point date as a day number. */
CREATE TABLE REC_CHECKHEAD (
  CisloUctu       INTEGER NOT NULL,
  CisloKlienta    INTEGER,
  JmenoKlienta    VARCHAR(80),
  TypKlienta      VARCHAR(10),
  Status          SMALLINT DEFAULT 0,
  Mena            VARCHAR(3),
  CisloPokladny   INTEGER,
  REC_DUZP        INTEGER,
  DATUM_OTEVRENI  TIMESTAMP DEFAULT 'NOW',
  Datum_PoslOper  TIMESTAMP,
  DATUM_UZAVRENI  TIMESTAMP,
  CisloPokladnyUZ INTEGER,
  Info            VARCHAR(250),
  Usr             VARCHAR(31),
  CONSTRAINT PK_REC_CHECKHEAD PRIMARY KEY (CisloUctu)
);
/* A client's accounts in number order: finding the client's open account
   (the lowest number) reads a few entries here instead of walking the
   primary key over every account of the hotel. */
CREATE INDEX IX_REC_CHECKHEAD_KLIENT ON REC_CHECKHEAD (CisloKlienta, CisloUctu);
CREATE INDEX IX_REC_CHECKHEAD_STATUS ON REC_CHECKHEAD (Status);

/* Account rows: Trzba in home currency, TrzbaGar in the account currency.
   SysInfo carries machine-readable tags of whoever booked the row. */
CREATE TABLE REC_CHECKDTL (
  ID              INTEGER NOT NULL,
  CisloUctu       INTEGER NOT NULL,
  CisloSluzby     INTEGER,
  CisloPokladny   INTEGER,
  CisloRezervace  INTEGER,
  Datum           TIMESTAMP,
  DatumPlneni     TIMESTAMP,
  Pocet           DOUBLE PRECISION,
  PocetOsob       INTEGER,
  Trzba           NUMERIC(15,2),
  TrzbaGar        NUMERIC(15,2),
  Mena            VARCHAR(3),
  DPH             SMALLINT,
  KODRASTRU       VARCHAR(2),
  TypSluzby       SMALLINT,
  Nazev           VARCHAR(80),
  Poznamka        VARCHAR(250),
  SysInfo         VARCHAR(250),
  Info            VARCHAR(250),
  TypPlneni       VARCHAR(3),
  CisloDokladu    VARCHAR(20),
  Usr             VARCHAR(31),
  DatumPorizeni   TIMESTAMP DEFAULT 'NOW',
  CONSTRAINT PK_REC_CHECKDTL PRIMARY KEY (ID)
);
CREATE INDEX IX_REC_CHECKDTL_UCET ON REC_CHECKDTL (CisloUctu);
CREATE INDEX IX_REC_CHECKDTL_SLUZBA ON REC_CHECKDTL (CisloSluzby);
CREATE INDEX IX_REC_CHECKDTL_REZERVACE ON REC_CHECKDTL (CisloRezervace);

/* Cash journal: money taken (positive) or paid out (negative) at a cash desk,
   optionally against an account. Status 0 valid, 1 cancelled.
   KodOperace R reception, P point of sale. */
CREATE TABLE REC_PoklDenik (
  ID                  INTEGER NOT NULL,
  CisloPokladny       INTEGER,
  Poradi              INTEGER,
  Status              SMALLINT DEFAULT 0 NOT NULL,
  DatumOperace        TIMESTAMP,
  Mena                VARCHAR(3),
  TypFin              SMALLINT,
  CisloSluzby         INTEGER,
  KodOperace          VARCHAR(2),
  CisloUctu           INTEGER,
  Castka              NUMERIC(15,2),
  CastkaCizi          NUMERIC(15,2),
  Usr                 VARCHAR(31),
  Rastr               VARCHAR(2),
  DatumPrvniOperace   TIMESTAMP,
  SysInfo             VARCHAR(250),
  Info                VARCHAR(250),
  CisloPokladnyPrvni  INTEGER,
  CONSTRAINT PK_REC_POKLDENIK PRIMARY KEY (ID)
);
CREATE INDEX IX_REC_POKLDENIK_UCET ON REC_PoklDenik (CisloUctu);
CREATE INDEX IX_REC_POKLDENIK_POKLADNA ON REC_PoklDenik (CisloPokladny, DatumOperace);

/* A row here makes the triggers that look for its name stand aside
   ("RPK", "RGS"). A plain table rather than a temporary one, so that a
   semaphore set by hand is seen by every connection. */
CREATE TABLE TMP_SEM_TABLESYNCH (
  SEMAPHORE_NAME  VARCHAR(30) NOT NULL
);
CREATE INDEX IX_TMP_SEM_TABLESYNCH_NAME ON TMP_SEM_TABLESYNCH (SEMAPHORE_NAME);

/* ---------------------------------------------------------------------------
   Stock and production module (FBS)
   ------------------------------------------------------------------------- */

CREATE TABLE FBS_STOCK_ITM (
  ID_STOCK_ITM    INTEGER NOT NULL,
  NAME            VARCHAR(80),
  UNIT            VARCHAR(10),
  ID_VAT          INTEGER,
  PRICE           NUMERIC(15,2),
  CONSTRAINT PK_FBS_STOCK_ITM PRIMARY KEY (ID_STOCK_ITM)
);
CREATE INDEX IX_FBS_STOCK_ITM_VAT ON FBS_STOCK_ITM (ID_VAT);

/* Production and banquet documents; STO_DATE is the document date. */
CREATE TABLE FBS_PROD_LISTS (
  ID_VOUCHER      INTEGER NOT NULL,
  VOUCHER_NO      VARCHAR(20),
  STO_DATE        TIMESTAMP,
  DESCRIPTION     VARCHAR(80),
  CONSTRAINT PK_FBS_PROD_LISTS PRIMARY KEY (ID_VOUCHER)
);
CREATE INDEX IX_FBS_PROD_LISTS_DATE ON FBS_PROD_LISTS (STO_DATE);

/* Stock items used by a document. */
CREATE TABLE FBS_PROD_LIST_ITM (
  ID_PROD_LIST_ITM INTEGER NOT NULL,
  ID_VOUCHER      INTEGER NOT NULL,
  ID_STOCK_ITM    INTEGER,
  QUANTITY        DOUBLE PRECISION,
  PRICE           NUMERIC(15,2),
  VAT             SMALLINT,
  CONSTRAINT PK_FBS_PROD_LIST_ITM PRIMARY KEY (ID_PROD_LIST_ITM)
);
CREATE INDEX IX_FBS_PROD_LIST_ITM_VOUCHER ON FBS_PROD_LIST_ITM (ID_VOUCHER);

/* Sold (retail) lines of a document's items. */
CREATE TABLE FBS_PROD_LIST_ITM_R (
  ID_PROD_LIST_ITM_R INTEGER NOT NULL,
  ID_VOUCHER      INTEGER NOT NULL,
  NAME            VARCHAR(80),
  QUANTITY        DOUBLE PRECISION,
  PRICE           NUMERIC(15,2),
  VAT             SMALLINT,
  CONSTRAINT PK_FBS_PROD_LIST_ITM_R PRIMARY KEY (ID_PROD_LIST_ITM_R)
);
CREATE INDEX IX_FBS_PROD_LIST_ITM_R_VOUCHER ON FBS_PROD_LIST_ITM_R (ID_VOUCHER);

/* Sold (retail) lines of a whole document, e.g. a banquet menu. */
CREATE TABLE FBS_PROD_LISTS_R (
  ID_PROD_LISTS_R INTEGER NOT NULL,
  ID_VOUCHER      INTEGER NOT NULL,
  NAME            VARCHAR(80),
  QUANTITY        DOUBLE PRECISION,
  PRICE           NUMERIC(15,2),
  VAT             SMALLINT,
  CONSTRAINT PK_FBS_PROD_LISTS_R PRIMARY KEY (ID_PROD_LISTS_R)
);
CREATE INDEX IX_FBS_PROD_LISTS_R_VOUCHER ON FBS_PROD_LISTS_R (ID_VOUCHER);

/* Production processes. PROC_TYPE 19 production, 20 banquet, 21 catering. */
CREATE TABLE FBS_PROD_PROCS (
  ID_PRODUCTION_PROC INTEGER NOT NULL,
  PROC_TYPE       SMALLINT,
  PROC_DATE       TIMESTAMP,
  NAME            VARCHAR(80),
  CONSTRAINT PK_FBS_PROD_PROCS PRIMARY KEY (ID_PRODUCTION_PROC)
);

CREATE TABLE FBS_PROD_PROCS_R (
  ID_PROD_PROCS_R INTEGER NOT NULL,
  ID_PRODUCTION_PROC INTEGER NOT NULL,
  NAME            VARCHAR(80),
  QUANTITY        DOUBLE PRECISION,
  PRICE           NUMERIC(15,2),
  VAT             SMALLINT,
  CONSTRAINT PK_FBS_PROD_PROCS_R PRIMARY KEY (ID_PROD_PROCS_R)
);
CREATE INDEX IX_FBS_PROD_PROCS_R_PROC ON FBS_PROD_PROCS_R (ID_PRODUCTION_PROC);

CREATE TABLE FBS_PROD_ITEMS_R (
  ID_PROD_ITEMS_R INTEGER NOT NULL,
  ID_PRODUCTION_PROC INTEGER NOT NULL,
  ID_STOCK_ITM    INTEGER,
  QUANTITY        DOUBLE PRECISION,
  PRICE           NUMERIC(15,2),
  VAT             SMALLINT,
  CONSTRAINT PK_FBS_PROD_ITEMS_R PRIMARY KEY (ID_PROD_ITEMS_R)
);
CREATE INDEX IX_FBS_PROD_ITEMS_R_PROC ON FBS_PROD_ITEMS_R (ID_PRODUCTION_PROC);

/* ---------------------------------------------------------------------------
   Generators, each advanced by 1 per value
   ------------------------------------------------------------------------- */

CREATE GENERATOR REC_MM_Rezervace;         /* REC_MM_REZERVACE.CisloRezervace */
CREATE GENERATOR REC_MM_RezervacePobyt;    /* REC_MM_REZERVACE.CisloPobytu */
CREATE GENERATOR REC_MM_RezDet;            /* REC_MM_REZDET.ID */
CREATE GENERATOR REC_MM_RoomingList_Gen;   /* REC_MM_RoomingList.ID */
CREATE GENERATOR REC_MM_Klient;            /* REC_MM_KLIENT.CisloKlienta */
CREATE GENERATOR REC_CheckHead;            /* REC_CHECKHEAD.CisloUctu */
CREATE GENERATOR REC_CheckDtl;             /* REC_CHECKDTL.ID */
CREATE GENERATOR Rec_PoklDenik;            /* REC_PoklDenik.ID and Poradi */
CREATE GENERATOR FBS_Gen;                  /* ids of the FBS tables */

/* ---------------------------------------------------------------------------
   Role of the hotel application's users; VLH_GENERAL_GRANT fills it.
   ------------------------------------------------------------------------- */

CREATE ROLE VLW_APP_ROLE;

COMMIT;

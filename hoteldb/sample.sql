/*
  Sample hotel "Hotel Vltava" as it stands on 30 December 2012, before the
  VAT rates change from 14/20 % to 15/21 %.

  What is in the house:
    group 1001  Novák: stay 28.12.2012-3.1.2013, room row with linked
                breakfast, city tax and wellness, parking ending on 31.12,
                New Year's Eve dinner starting on 31.12; a later stay in
                January; open account 5001 with minibar, phone and wellness
    group 1002  ACME (company): two rooms 30.12.2012-2.1.2013, a third room
                arriving on 31.12; account 5002 with a paid advance (credit)
                and a cancelled cash-journal entry
    group 1003  Müller: stay in EUR 27.12.2012-5.1.2013; EUR account 5003
                whose rows were booked at an older rate
    group 1004  Svobodová: stay in mid December, charged and paid, account
                5004 closed
    group 1005  travel agency: cancelled (Status 8) stay over New Year
    group 1006  Dvořák: stay over New Year already charged in full to
                account 5005
    group 1007  Horák: arrives on 31.12.2012
    group 1008  Králová: departs on 31.12.2012
    group 1010  stay over New Year of a group whose client record is missing
  Stock module: documents and production processes on both sides of
  1.1.2013, process types 19, 20 and 21, rows without VAT.

  Ids are fixed so that tests can name them; the generators are set above
  every id used, at the end.
*/

SET SQL DIALECT 1;

/* ---------------------------------------------------------------------------
   Configuration and cash desks
   ------------------------------------------------------------------------- */

INSERT INTO VLH_KONFIG (Item, HodnotaCZ, Popis) VALUES ('ChangeNarMena', 'CZK', 'Národní měna');
INSERT INTO VLH_KONFIG (Item, HodnotaCZ, Popis) VALUES ('DPHSazbaSnizena', '14', 'Snížená sazba DPH');
INSERT INTO VLH_KONFIG (Item, HodnotaCZ, Popis) VALUES ('DPHSazbaZakladni', '20', 'Základní sazba DPH');
INSERT INTO VLH_KONFIG (Item, HodnotaCZ, Popis) VALUES ('DPHSazbaUbytovani', '14', 'Sazba DPH za ubytování');
INSERT INTO VLH_KONFIG (Item, HodnotaCZ, Popis) VALUES ('DPHSazbaNulova', '0', 'Osvobozená plnění');
INSERT INTO VLH_KONFIG (Item, HodnotaCZ, Popis) VALUES ('REC_CM_KurzNaKc', 'CNB', 'Druh kurzu pro přepočet (poslední 2 znaky)');
INSERT INTO VLH_KONFIG (Item, HodnotaCZ, Popis) VALUES ('REC_ZO_Polozka', '171', 'Služba pro zaokrouhlení');
INSERT INTO VLH_KONFIG (Item, HodnotaCZ, Popis) VALUES ('REC_CM_Dorovnani', '170', 'Služba pro dorovnání');
INSERT INTO VLH_KONFIG (Item, HodnotaCZ, Popis) VALUES ('REC_CM_KurzRozdil', '160', 'Služba pro kurzový rozdíl');
INSERT INTO VLH_KONFIG (Item, HodnotaCZ, Popis) VALUES ('REC_UK', 'N', 'Uzávěrka účtů');
/* Not a VAT rate, although it holds 14. */
INSERT INTO VLH_KONFIG (Item, HodnotaCZ, Popis) VALUES ('REC_PocetDniStorna', '14', 'Storno rezervace dní předem');

INSERT INTO VLH_BU (REC_NUM, BU_TYPE, Nazev) VALUES (0, 'S', 'Sklad');
INSERT INTO VLH_BU (REC_NUM, BU_TYPE, Nazev) VALUES (1, 'P', 'Restaurace');
INSERT INTO VLH_BU (REC_NUM, BU_TYPE, Nazev) VALUES (2, 'R', 'Recepce');
INSERT INTO VLH_BU (REC_NUM, BU_TYPE, Nazev) VALUES (3, 'R', 'Recepce - směnárna');
INSERT INTO VLH_BU (REC_NUM, BU_TYPE, Nazev) VALUES (4, 'P', 'Lobby bar');

/* ---------------------------------------------------------------------------
   Rates and services
   ------------------------------------------------------------------------- */

INSERT INTO pos_taxes (id_tax, name, percentage) VALUES (1, 'Osvobozeno', 0);
INSERT INTO pos_taxes (id_tax, name, percentage) VALUES (2, 'Snížená sazba', 14);
INSERT INTO pos_taxes (id_tax, name, percentage) VALUES (3, 'Základní sazba', 20);

/* Two rows at 14: stock items may point at either. */
INSERT INTO fbs_vat (id_vat, vat_rate, name) VALUES (1, 0, 'Osvobozeno');
INSERT INTO fbs_vat (id_vat, vat_rate, name) VALUES (2, 14, 'Snížená');
INSERT INTO fbs_vat (id_vat, vat_rate, name) VALUES (3, 20, 'Základní');
INSERT INTO fbs_vat (id_vat, vat_rate, name) VALUES (4, 14, 'Snížená - potraviny');

/* typsluzby: 1 advances, 2 accommodation, 3 food and drink, 4 fees,
   5 other services, 8 adjustments, 9 payments. */
INSERT INTO cissluz (CisloSluzby, Nazev, dph, typsluzby, KodRastru, PocetOsob, LOption, Cena, Jednotka)
  VALUES (1, 'Ubytování', 14, 2, 'UB', 1, '', 1800, 'noc');
INSERT INTO cissluz (CisloSluzby, Nazev, dph, typsluzby, KodRastru, PocetOsob, LOption, Cena, Jednotka)
  VALUES (2, 'Snídaně', 14, 3, 'SN', 1, '', 150, 'os.');
INSERT INTO cissluz (CisloSluzby, Nazev, dph, typsluzby, KodRastru, PocetOsob, LOption, Cena, Jednotka)
  VALUES (3, 'Městský poplatek', 0, 4, 'ZZ', 1, '', 15, 'os./noc');
INSERT INTO cissluz (CisloSluzby, Nazev, dph, typsluzby, KodRastru, PocetOsob, LOption, Cena, Jednotka)
  VALUES (4, 'Přistýlka', 14, 2, 'UB', 1, '', 600, 'noc');
INSERT INTO cissluz (CisloSluzby, Nazev, dph, typsluzby, KodRastru, PocetOsob, LOption, Cena, Jednotka)
  VALUES (10, 'Minibar', 20, 3, 'MB', NULL, '', NULL, 'ks');
INSERT INTO cissluz (CisloSluzby, Nazev, dph, typsluzby, KodRastru, PocetOsob, LOption, Cena, Jednotka)
  VALUES (11, 'Telefon', 20, 5, 'TE', NULL, '', NULL, 'min');
INSERT INTO cissluz (CisloSluzby, Nazev, dph, typsluzby, KodRastru, PocetOsob, LOption, Cena, Jednotka)
  VALUES (12, 'Wellness', 20, 5, 'WE', 1, '', 400, 'vstup');
INSERT INTO cissluz (CisloSluzby, Nazev, dph, typsluzby, KodRastru, PocetOsob, LOption, Cena, Jednotka)
  VALUES (13, 'Parkování', 20, 5, 'PA', NULL, '', 100, 'den');
INSERT INTO cissluz (CisloSluzby, Nazev, dph, typsluzby, KodRastru, PocetOsob, LOption, Cena, Jednotka)
  VALUES (14, 'Silvestrovská večeře', 14, 3, 'RE', 1, '', 1200, 'os.');
INSERT INTO cissluz (CisloSluzby, Nazev, dph, typsluzby, KodRastru, PocetOsob, LOption, Cena, Jednotka)
  VALUES (15, 'Pronájem salonku', 20, 5, 'SA', NULL, '', 1500, 'den');
INSERT INTO cissluz (CisloSluzby, Nazev, dph, typsluzby, KodRastru, PocetOsob, LOption, Cena, Jednotka)
  VALUES (101, 'Platba v hotovosti', 0, 9, 'PH', 1, '', NULL, NULL);
INSERT INTO cissluz (CisloSluzby, Nazev, dph, typsluzby, KodRastru, PocetOsob, LOption, Cena, Jednotka)
  VALUES (102, 'Platba kartou', 0, 9, 'PK', 2, '', NULL, NULL);
INSERT INTO cissluz (CisloSluzby, Nazev, dph, typsluzby, KodRastru, PocetOsob, LOption, Cena, Jednotka)
  VALUES (150, 'Platba v cizí měně', 0, 9, 'PV', 1, 'G', NULL, NULL);
INSERT INTO cissluz (CisloSluzby, Nazev, dph, typsluzby, KodRastru, PocetOsob, LOption, Cena, Jednotka)
  VALUES (160, 'Kurzový rozdíl', 0, 8, 'KR', NULL, '', NULL, NULL);
INSERT INTO cissluz (CisloSluzby, Nazev, dph, typsluzby, KodRastru, PocetOsob, LOption, Cena, Jednotka)
  VALUES (170, 'Dorovnání', 0, 8, 'DO', NULL, '', NULL, NULL);
INSERT INTO cissluz (CisloSluzby, Nazev, dph, typsluzby, KodRastru, PocetOsob, LOption, Cena, Jednotka)
  VALUES (171, 'Zaokrouhlení', 0, 8, 'ZO', NULL, '', NULL, NULL);
/* Sold as a voucher, never booked: it has no raster code. */
INSERT INTO cissluz (CisloSluzby, Nazev, dph, typsluzby, KodRastru, PocetOsob, LOption, Cena, Jednotka)
  VALUES (199, 'Dárkový poukaz', 0, 5, NULL, NULL, '', NULL, 'ks');
INSERT INTO cissluz (CisloSluzby, Nazev, dph, typsluzby, KodRastru, PocetOsob, LOption, Cena, Jednotka)
  VALUES (343, 'Záloha 14 %', 14, 1, 'ZZ', 1, '', NULL, NULL);
INSERT INTO cissluz (CisloSluzby, Nazev, dph, typsluzby, KodRastru, PocetOsob, LOption, Cena, Jednotka)
  VALUES (344, 'Záloha 20 %', 20, 1, 'ZZ', 1, '', NULL, NULL);

INSERT INTO REC_CM_KURZY (Mena, TypKurzu, PlatnostOd, Mnozstvi, Kurz) VALUES ('EUR', 'NB', '1.11.2012', 1, 25.30);
INSERT INTO REC_CM_KURZY (Mena, TypKurzu, PlatnostOd, Mnozstvi, Kurz) VALUES ('EUR', 'NB', '1.12.2012', 1, 25.14);
INSERT INTO REC_CM_KURZY (Mena, TypKurzu, PlatnostOd, Mnozstvi, Kurz) VALUES ('EUR', 'NK', '1.12.2012', 1, 24.80);
INSERT INTO REC_CM_KURZY (Mena, TypKurzu, PlatnostOd, Mnozstvi, Kurz) VALUES ('EUR', 'PR', '1.12.2012', 1, 25.50);
INSERT INTO REC_CM_KURZY (Mena, TypKurzu, PlatnostOd, Mnozstvi, Kurz) VALUES ('USD', 'NB', '1.12.2012', 1, 19.50);
INSERT INTO REC_CM_KURZY (Mena, TypKurzu, PlatnostOd, Mnozstvi, Kurz) VALUES ('HUF', 'NB', '1.12.2012', 100, 8.77);

/* ---------------------------------------------------------------------------
   Clients
   ------------------------------------------------------------------------- */

INSERT INTO REC_MM_KLIENT (CisloKlienta, JmenoKlienta, TypKlienta, CisloPokladny, Mena, Ulice, Mesto, PSC, Stat, Telefon, Email)
  VALUES (1001, 'Novák Jan', 'F', 2, NULL, 'Lipová 12', 'Brno', '60200', 'CZE', '+420 603 111 222', 'jan.novak@example.cz');
INSERT INTO REC_MM_KLIENT (CisloKlienta, JmenoKlienta, TypKlienta, CisloPokladny, Mena, Ulice, Mesto, PSC, Stat, ICO, DIC)
  VALUES (1002, 'ACME Consulting s.r.o.', 'P', NULL, 'CZK', 'Na Příkopě 8', 'Praha 1', '11000', 'CZE', '27182818', 'CZ27182818');
INSERT INTO REC_MM_KLIENT (CisloKlienta, JmenoKlienta, TypKlienta, CisloPokladny, Mena, Ulice, Mesto, PSC, Stat)
  VALUES (1003, 'Müller Hans', 'F', 3, 'EUR', 'Bahnhofstraße 4', 'Dresden', '01069', 'DEU');
INSERT INTO REC_MM_KLIENT (CisloKlienta, JmenoKlienta, TypKlienta, CisloPokladny, Mena, Mesto, Stat)
  VALUES (1004, 'Svobodová Eva', 'F', 0, NULL, 'Olomouc', 'CZE');
INSERT INTO REC_MM_KLIENT (CisloKlienta, JmenoKlienta, TypKlienta, CisloPokladny, Mena, Mesto, Stat, ICO)
  VALUES (1005, 'CK Orbis Tour', 'CK', 2, NULL, 'Plzeň', 'CZE', '45274649');
INSERT INTO REC_MM_KLIENT (CisloKlienta, JmenoKlienta, TypKlienta, CisloPokladny, Mena, Mesto, Stat)
  VALUES (1006, 'Dvořák Petr', 'F', 2, NULL, 'Ostrava', 'CZE');
INSERT INTO REC_MM_KLIENT (CisloKlienta, JmenoKlienta, TypKlienta, CisloPokladny, Mena, Mesto, Stat)
  VALUES (1007, 'Horák Tomáš', 'F', 2, NULL, 'Liberec', 'CZE');
INSERT INTO REC_MM_KLIENT (CisloKlienta, JmenoKlienta, TypKlienta, CisloPokladny, Mena, Mesto, Stat)
  VALUES (1008, 'Králová Jana', 'F', 3, NULL, 'Praha', 'CZE');
/* 1010 has no record: its group was entered under a number never saved. */
INSERT INTO REC_MM_KLIENT (CisloKlienta, JmenoKlienta, TypKlienta, CisloPokladny, Mena, Mesto, Stat)
  VALUES (1011, 'Nováková Marie', 'F', NULL, NULL, 'Brno', 'CZE');
INSERT INTO REC_MM_KLIENT (CisloKlienta, JmenoKlienta, TypKlienta, CisloPokladny, Mena, Mesto, Stat)
  VALUES (1012, 'Schmidt Anna', 'F', NULL, 'EUR', 'Dresden', 'DEU');
INSERT INTO REC_MM_KLIENT (CisloKlienta, JmenoKlienta, TypKlienta, CisloPokladny, Mena, Mesto, Stat)
  VALUES (1013, 'Bílek Ondřej', 'F', NULL, NULL, 'Praha', 'CZE');
INSERT INTO REC_MM_KLIENT (CisloKlienta, JmenoKlienta, TypKlienta, CisloPokladny, Mena, Mesto, Stat)
  VALUES (1014, 'Černá Lucie', 'F', NULL, NULL, 'Praha', 'CZE');
INSERT INTO REC_MM_KLIENT (CisloKlienta, JmenoKlienta, TypKlienta, CisloPokladny, Mena, Mesto, Stat)
  VALUES (1015, 'Kovář Pavel', 'F', NULL, NULL, 'Tábor', 'CZE');
INSERT INTO REC_MM_KLIENT (CisloKlienta, JmenoKlienta, TypKlienta, CisloPokladny, Mena, Mesto, Stat)
  VALUES (1016, 'Bílková Tereza', 'F', NULL, NULL, 'Praha', 'CZE');

/* ---------------------------------------------------------------------------
   Reservations, their priced rows and guests
   ------------------------------------------------------------------------- */

/* Group 1001: over New Year, checked in. */
INSERT INTO REC_MM_REZERVACE (CisloRezervace, CisloSkupiny, CisloPobytu, Status, DatumPrijezd, DatumOdjezd,
    TypPokoje, CisloPokoje, Mobilni, PocetOsob, Options, JmenoSkupiny, SeznamHostu, Info, Cena, CenaUbyt, Mena,
    Priorita, CisloCeniku, CenaDle, Refresh, CasPrijezdu, CasOdjezdu, VybaveniPokoje, CisloPokladny,
    PUVTYP, SKUTTYP, PocetOsobUK, VybSluz, POHLAVI, D1)
  VALUES (20001, 1001, 7001, 6, '28.12.2012', '3.1.2013',
    'DBL', '101', 0, 2, 'SN', 'Novák Jan', 'Novák Jan, Nováková Marie', 'Silvestrovský pobyt', 1800, 1800, 'CZK',
    1, 1, 1, 0, '14:00', '10:00', 'TV, balkon', 2,
    'DBL', 'DBL', 2, 'SN,MP,WE', 'M', 'stálý host');
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
  VALUES (30001, 20001, '28.12.2012', '3.1.2013', 'UB', 2, 0, 6, 2, 1, 1, 1800, 'CZK', 1001, '', 'Ubytování DBL', 14);
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
  VALUES (30002, 20001, '28.12.2012', '3.1.2013', 'SN', 3, 30001, 6, 2, 2, 2, 150, 'CZK', 1001, '', 'Snídaně', 14);
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
  VALUES (30003, 20001, '28.12.2012', '3.1.2013', 'ZZ', 4, 30001, 6, 2, 2, 3, 15, 'CZK', 1001, '', 'Městský poplatek', 0);
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
  VALUES (30004, 20001, '28.12.2012', '3.1.2013', 'WE', 5, 30001, 6, 1, 1, 12, 400, 'CZK', 1001, '', 'Wellness', 20);
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
  VALUES (30005, 20001, '29.12.2012', '31.12.2012', 'PA', 5, 0, 2, 1, 1, 13, 100, 'CZK', 1001, '', 'Parkování', 20);
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
  VALUES (30006, 20001, '31.12.2012', '1.1.2013', 'RE', 3, 0, 1, 2, 2, 14, 1200, 'CZK', 1001, '', 'Silvestrovská večeře', 14);
INSERT INTO REC_MM_RoomingList (ID, CisloRezervace, CisloKlienta, Luzko, TridaKlienta, Cenik) VALUES (40001, 20001, 1001, 1, 'A', 1);
INSERT INTO REC_MM_RoomingList (ID, CisloRezervace, CisloKlienta, Luzko, TridaKlienta, Cenik) VALUES (40002, 20001, 1011, 2, 'A', 1);

/* Group 1001: a later stay, booked. */
INSERT INTO REC_MM_REZERVACE (CisloRezervace, CisloSkupiny, CisloPobytu, Status, DatumPrijezd, DatumOdjezd,
    TypPokoje, CisloPokoje, PocetOsob, JmenoSkupiny, SeznamHostu, Cena, CenaUbyt, Mena, CisloCeniku, CisloPokladny,
    CasPrijezdu, CasOdjezdu, Predchazi)
  VALUES (20002, 1001, 7002, 0, '10.1.2013', '12.1.2013',
    'SGL', '102', 1, 'Novák Jan', 'Novák Jan', 1500, 1500, 'CZK', 1, 2, '14:00', '10:00', 20001);
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
  VALUES (30007, 20002, '10.1.2013', '12.1.2013', 'UB', 2, 0, 2, 1, 1, 1, 1500, 'CZK', 1001, '', 'Ubytování SGL', 14);
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
  VALUES (30008, 20002, '10.1.2013', '12.1.2013', 'SN', 3, 30007, 2, 1, 1, 2, 150, 'CZK', 1001, '', 'Snídaně', 14);
INSERT INTO REC_MM_RoomingList (ID, CisloRezervace, CisloKlienta, Luzko, TridaKlienta, Cenik) VALUES (40003, 20002, 1001, 1, 'A', 1);

/* Group 1002: two rooms over New Year, a third arriving on 31.12. */
INSERT INTO REC_MM_REZERVACE (CisloRezervace, CisloSkupiny, CisloPobytu, Status, DatumPrijezd, DatumOdjezd,
    TypPokoje, CisloPokoje, PocetOsob, JmenoSkupiny, SeznamHostu, Cena, CenaUbyt, Mena, CisloCeniku, CenaDle,
    CisloPokladny, REC_DUZP, CasPrijezdu, CasOdjezdu, Navazuje, EXTERNALID)
  VALUES (20003, 1002, 7003, 6, '30.12.2012', '2.1.2013',
    'SGL', '201', 1, 'ACME Consulting s.r.o.', 'Bílek Ondřej', 1500, 1500, 'CZK', 2, 2,
    NULL, CAST('31.12.2012' AS TIMESTAMP) - CAST('1.1.2050' AS TIMESTAMP), '12:00', '10:00', 20004, 'ACME-2012-117');
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
  VALUES (30009, 20003, '30.12.2012', '2.1.2013', 'UB', 2, 0, 3, 1, 1, 1, 1500, 'CZK', 1013, '', 'Ubytování SGL', 14);
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
  VALUES (30010, 20003, '30.12.2012', '2.1.2013', 'SN', 3, 30009, 3, 1, 1, 2, 150, 'CZK', 1013, '', 'Snídaně', 14);
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
  VALUES (30011, 20003, '30.12.2012', '2.1.2013', 'ZZ', 4, 30009, 3, 1, 1, 3, 15, 'CZK', 1013, '', 'Městský poplatek', 0);
INSERT INTO REC_MM_RoomingList (ID, CisloRezervace, CisloKlienta, Luzko, TridaKlienta, Cenik) VALUES (40004, 20003, 1013, 1, 'B', 2);

INSERT INTO REC_MM_REZERVACE (CisloRezervace, CisloSkupiny, CisloPobytu, Status, DatumPrijezd, DatumOdjezd,
    TypPokoje, CisloPokoje, PocetOsob, JmenoSkupiny, SeznamHostu, Cena, CenaUbyt, Mena, CisloCeniku, CenaDle,
    CisloPokladny, REC_DUZP, CasPrijezdu, CasOdjezdu, Predchazi, EXTERNALID, STUTUR)
  VALUES (20004, 1002, 7004, 6, '30.12.2012', '2.1.2013',
    'DBL', '202', 3, 'ACME Consulting s.r.o.', 'Černá Lucie, Bílková Tereza', 2100, 2100, 'CZK', 2, 2,
    NULL, CAST('31.12.2012' AS TIMESTAMP) - CAST('1.1.2050' AS TIMESTAMP), '12:00', '10:00', 20003, 'ACME-2012-118', 'SL');
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
  VALUES (30012, 20004, '30.12.2012', '2.1.2013', 'UB', 2, 0, 3, 2, 1, 1, 1500, 'CZK', 1014, '', 'Ubytování DBL', 14);
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
  VALUES (30013, 20004, '30.12.2012', '2.1.2013', 'UB', 2, 30012, 3, 1, 1, 4, 600, 'CZK', 1016, '', 'Přistýlka', 14);
INSERT INTO REC_MM_RoomingList (ID, CisloRezervace, CisloKlienta, Luzko, TridaKlienta, Cenik) VALUES (40005, 20004, 1014, 1, 'B', 2);
INSERT INTO REC_MM_RoomingList (ID, CisloRezervace, CisloKlienta, Luzko, TridaKlienta, Cenik) VALUES (40006, 20004, 1016, 3, 'B', 2);

INSERT INTO REC_MM_REZERVACE (CisloRezervace, CisloSkupiny, CisloPobytu, Status, DatumPrijezd, DatumOdjezd,
    TypPokoje, CisloPokoje, PocetOsob, JmenoSkupiny, Cena, CenaUbyt, Mena, CisloCeniku, CisloPokladny)
  VALUES (20005, 1002, 7005, 0, '31.12.2012', '2.1.2013',
    'SGL', '203', 1, 'ACME Consulting s.r.o.', 1500, 1500, 'CZK', 2, 2);
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
  VALUES (30014, 20005, '31.12.2012', '2.1.2013', 'UB', 2, 0, 2, 1, 1, 1, 1500, 'CZK', 1002, '', 'Ubytování SGL', 14);

/* Group 1003: priced in EUR. */
INSERT INTO REC_MM_REZERVACE (CisloRezervace, CisloSkupiny, CisloPobytu, Status, DatumPrijezd, DatumOdjezd,
    TypPokoje, CisloPokoje, PocetOsob, JmenoSkupiny, SeznamHostu, Cena, CenaUbyt, Mena, CisloCeniku, CisloPokladny,
    CENACIZ, KURZ, CasPrijezdu, CasOdjezdu, EXTERNALID, POHLAVI, LinkCisloPokoje)
  VALUES (20006, 1003, 7006, 6, '27.12.2012', '5.1.2013',
    'DBL', '301', 2, 'Müller Hans', 'Müller Hans, Schmidt Anna', 1760, 1760, 'EUR', 3, 3,
    70, 25.14, '16:00', '11:00', 'BKG-884213', 'M', '302');
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH, CenaCiz, Kurz, CenaMas, KurzMas, MenaMas)
  VALUES (30015, 20006, '27.12.2012', '5.1.2013', 'UB', 2, 0, 9, 2, 1, 1, 1760, 'EUR', 1003, '', 'Ubytování DBL', 14,
    70, 25.14, 70, 25.14, 'EUR');
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH, CenaCiz, Kurz, CenaMas, KurzMas, MenaMas)
  VALUES (30016, 20006, '27.12.2012', '5.1.2013', 'SN', 3, 30015, 9, 2, 2, 2, 150, 'EUR', 1003, '', 'Snídaně', 14,
    6, 25.14, 6, 25.14, 'EUR');
INSERT INTO REC_MM_RoomingList (ID, CisloRezervace, CisloKlienta, Luzko, TridaKlienta, Cenik) VALUES (40007, 20006, 1003, 1, 'A', 3);
INSERT INTO REC_MM_RoomingList (ID, CisloRezervace, CisloKlienta, Luzko, TridaKlienta, Cenik) VALUES (40008, 20006, 1012, 2, 'A', 3);

/* Group 1004: a stay in December, charged and departed. */
INSERT INTO REC_MM_REZERVACE (CisloRezervace, CisloSkupiny, CisloPobytu, Status, DatumPrijezd, DatumOdjezd,
    TypPokoje, CisloPokoje, PocetOsob, JmenoSkupiny, Cena, CenaUbyt, Mena, CisloCeniku, CisloPokladny, REC_DUZP)
  VALUES (20007, 1004, 7007, 10, '14.12.2012', '16.12.2012',
    'SGL', '104', 1, 'Svobodová Eva', 1800, 1800, 'CZK', 1, 2,
    CAST('16.12.2012' AS TIMESTAMP) - CAST('1.1.2050' AS TIMESTAMP));
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH, MarkovanoDo)
  VALUES (30017, 20007, '14.12.2012', '16.12.2012', 'UB', 2, 0, 2, 1, 1, 1, 1800, 'CZK', 1004, '', 'Ubytování SGL', 14, '16.12.2012');
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH, MarkovanoDo)
  VALUES (30018, 20007, '14.12.2012', '16.12.2012', 'ZZ', 4, 30017, 2, 1, 1, 3, 15, 'CZK', 1004, '', 'Městský poplatek', 0, '16.12.2012');
INSERT INTO REC_MM_RoomingList (ID, CisloRezervace, CisloKlienta, Luzko, TridaKlienta, Cenik) VALUES (40009, 20007, 1004, 1, 'A', 1);

/* Group 1005: cancelled. */
INSERT INTO REC_MM_REZERVACE (CisloRezervace, CisloSkupiny, CisloPobytu, Status, DatumPrijezd, DatumOdjezd,
    TypPokoje, CisloPokoje, PocetOsob, JmenoSkupiny, Info, Cena, CenaUbyt, Mena, CisloCeniku, CisloPokladny)
  VALUES (20008, 1005, 7008, 8, '29.12.2012', '2.1.2013',
    'DBL', '105', 2, 'CK Orbis Tour', 'Storno 20.12.2012', 1800, 1800, 'CZK', 4, 2);
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
  VALUES (30019, 20008, '29.12.2012', '2.1.2013', 'UB', 2, 0, 4, 2, 1, 1, 1800, 'CZK', 1005, '', 'Ubytování DBL', 14);
INSERT INTO REC_MM_RoomingList (ID, CisloRezervace, CisloKlienta, Luzko, TridaKlienta, Cenik) VALUES (40010, 20008, 1005, 1, 'C', 4);

/* Group 1006: over New Year, charged in full on arrival. */
INSERT INTO REC_MM_REZERVACE (CisloRezervace, CisloSkupiny, CisloPobytu, Status, DatumPrijezd, DatumOdjezd,
    TypPokoje, CisloPokoje, PocetOsob, JmenoSkupiny, Cena, CenaUbyt, Mena, CisloCeniku, CisloPokladny)
  VALUES (20009, 1006, 7009, 6, '27.12.2012', '3.1.2013',
    'SGL', '106', 1, 'Dvořák Petr', 1800, 1800, 'CZK', 1, 2);
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH, MarkovanoDo)
  VALUES (30020, 20009, '27.12.2012', '3.1.2013', 'UB', 2, 0, 7, 1, 1, 1, 1800, 'CZK', 1006, '', 'Ubytování SGL', 14, '3.1.2013');
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH, MarkovanoDo)
  VALUES (30021, 20009, '27.12.2012', '3.1.2013', 'SN', 3, 30020, 7, 1, 1, 2, 150, 'CZK', 1006, '', 'Snídaně', 14, '3.1.2013');
INSERT INTO REC_MM_RoomingList (ID, CisloRezervace, CisloKlienta, Luzko, TridaKlienta, Cenik) VALUES (40011, 20009, 1006, 1, 'A', 1);

/* Group 1007: arrives on 31.12. */
INSERT INTO REC_MM_REZERVACE (CisloRezervace, CisloSkupiny, CisloPobytu, Status, DatumPrijezd, DatumOdjezd,
    TypPokoje, CisloPokoje, PocetOsob, JmenoSkupiny, Cena, CenaUbyt, Mena, CisloCeniku, CisloPokladny)
  VALUES (20010, 1007, 7010, 0, '31.12.2012', '2.1.2013',
    'SGL', '107', 1, 'Horák Tomáš', 1800, 1800, 'CZK', 1, 2);
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
  VALUES (30022, 20010, '31.12.2012', '2.1.2013', 'UB', 2, 0, 2, 1, 1, 1, 1800, 'CZK', 1007, '', 'Ubytování SGL', 14);
INSERT INTO REC_MM_RoomingList (ID, CisloRezervace, CisloKlienta, Luzko, TridaKlienta, Cenik) VALUES (40012, 20010, 1007, 1, 'A', 1);

/* Group 1008: departs on 31.12. */
INSERT INTO REC_MM_REZERVACE (CisloRezervace, CisloSkupiny, CisloPobytu, Status, DatumPrijezd, DatumOdjezd,
    TypPokoje, CisloPokoje, PocetOsob, JmenoSkupiny, Cena, CenaUbyt, Mena, CisloCeniku, CisloPokladny)
  VALUES (20011, 1008, 7011, 6, '28.12.2012', '31.12.2012',
    'SGL', '108', 1, 'Králová Jana', 1800, 1800, 'CZK', 1, 3);
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
  VALUES (30023, 20011, '28.12.2012', '31.12.2012', 'UB', 2, 0, 3, 1, 1, 1, 1800, 'CZK', 1008, '', 'Ubytování SGL', 14);
INSERT INTO REC_MM_RoomingList (ID, CisloRezervace, CisloKlienta, Luzko, TridaKlienta, Cenik) VALUES (40013, 20011, 1008, 1, 'A', 1);

/* Group 1010: over New Year, no client record. */
INSERT INTO REC_MM_REZERVACE (CisloRezervace, CisloSkupiny, CisloPobytu, Status, DatumPrijezd, DatumOdjezd,
    TypPokoje, CisloPokoje, PocetOsob, JmenoSkupiny, SeznamHostu, Cena, CenaUbyt, Mena, CisloCeniku, CisloPokladny)
  VALUES (20012, 1010, 7012, 6, '29.12.2012', '1.1.2013',
    'DBL', '109', 2, 'Kovář Pavel', 'Kovář Pavel', 1800, 1800, 'CZK', 1, NULL);
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
  VALUES (30024, 20012, '29.12.2012', '1.1.2013', 'UB', 2, 0, 3, 2, 1, 1, 1800, 'CZK', 1015, '', 'Ubytování DBL', 14);
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
  VALUES (30025, 20012, '29.12.2012', '1.1.2013', 'SN', 3, 30024, 3, 2, 2, 2, 150, 'CZK', 1015, '', 'Snídaně', 14);
INSERT INTO REC_MM_RoomingList (ID, CisloRezervace, CisloKlienta, Luzko, TridaKlienta, Cenik) VALUES (40014, 20012, 1015, 1, 'A', 1);

/* Group 1009: over New Year, partly charged by the nightly posting (MarkovanoDo
   set on the room and the wellness) beside rows not yet charged, at 14 and 20 %. */
INSERT INTO REC_MM_REZERVACE (CisloRezervace, CisloSkupiny, CisloPobytu, Status, DatumPrijezd, DatumOdjezd,
    TypPokoje, CisloPokoje, PocetOsob, JmenoSkupiny, SeznamHostu, Cena, CenaUbyt, Mena, CisloCeniku, CisloPokladny)
  VALUES (20013, 1009, 7013, 6, '29.12.2012', '3.1.2013',
    'SGL', '110', 1, 'Veselý Karel', 'Veselý Karel', 1800, 1800, 'CZK', 1, 2);
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH, MarkovanoDo)
  VALUES (30026, 20013, '29.12.2012', '3.1.2013', 'UB', 2, 0, 5, 1, 1, 1, 1800, 'CZK', 1009, '', 'Ubytování SGL', 14, '30.12.2012');
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
  VALUES (30027, 20013, '29.12.2012', '3.1.2013', 'SN', 3, 30026, 5, 1, 1, 2, 150, 'CZK', 1009, '', 'Snídaně', 14);
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH, MarkovanoDo)
  VALUES (30028, 20013, '29.12.2012', '3.1.2013', 'WE', 5, 30026, 5, 1, 1, 12, 400, 'CZK', 1009, '', 'Wellness', 20, '30.12.2012');
INSERT INTO REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod, PocetOsob,
    Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH)
  VALUES (30029, 20013, '29.12.2012', '3.1.2013', 'PA', 5, 30026, 5, 1, 1, 13, 100, 'CZK', 1009, '', 'Parkování', 20);
INSERT INTO REC_MM_RoomingList (ID, CisloRezervace, CisloKlienta, Luzko, TridaKlienta, Cenik) VALUES (40015, 20013, 1009, 1, 'A', 1);

/* ---------------------------------------------------------------------------
   Accounts, account rows and the cash journal
   ------------------------------------------------------------------------- */

/* 5001 Novák: open, home currency, no tax point date yet. Balance 925.50. */
INSERT INTO REC_CHECKHEAD (CisloUctu, CisloKlienta, JmenoKlienta, TypKlienta, Status, Mena, CisloPokladny,
    REC_DUZP, DATUM_OTEVRENI, Datum_PoslOper, Usr)
  VALUES (5001, 1001, 'Novák Jan', 'F', 1, NULL, 2, NULL, '28.12.2012 14:20', '30.12.2012 19:05', 'RECEPCE');
INSERT INTO REC_CHECKDTL (ID, CisloUctu, CisloSluzby, CisloPokladny, CisloRezervace, Datum, DatumPlneni, Pocet, PocetOsob,
    Trzba, TrzbaGar, Mena, DPH, KODRASTRU, TypSluzby, Nazev, SysInfo, Info, TypPlneni, Usr)
  VALUES (60001, 5001, 10, 2, 20001, '29.12.2012 09:00', '29.12.2012', 4, 1, 240, 240, 'CZK', 20, 'MB', 3, 'Minibar', '#TP(TUZ)', '', 'TUZ', 'RECEPCE');
INSERT INTO REC_CHECKDTL (ID, CisloUctu, CisloSluzby, CisloPokladny, CisloRezervace, Datum, DatumPlneni, Pocet, PocetOsob,
    Trzba, TrzbaGar, Mena, DPH, KODRASTRU, TypSluzby, Nazev, SysInfo, Info, TypPlneni, Usr)
  VALUES (60002, 5001, 11, 2, 20001, '30.12.2012 08:10', '29.12.2012', 57, 1, 85.50, 85.50, 'CZK', 20, 'TE', 5, 'Telefon', '#TP(TUZ)', '', 'TUZ', 'RECEPCE');
INSERT INTO REC_CHECKDTL (ID, CisloUctu, CisloSluzby, CisloPokladny, CisloRezervace, Datum, DatumPlneni, Pocet, PocetOsob,
    Trzba, TrzbaGar, Mena, DPH, KODRASTRU, TypSluzby, Nazev, SysInfo, Info, TypPlneni, Usr)
  VALUES (60003, 5001, 12, 2, 20001, '30.12.2012 19:05', '30.12.2012', 1.5, 2, 600, 600, 'CZK', 20, 'WE', 5, 'Wellness', '#TP(TUZ)', '', 'TUZ', 'RECEPCE');

/* 5002 ACME: open, advance of 5000 paid, a cancelled cash payment.
   Balance -3500 (credit). */
INSERT INTO REC_CHECKHEAD (CisloUctu, CisloKlienta, JmenoKlienta, TypKlienta, Status, Mena, CisloPokladny,
    REC_DUZP, DATUM_OTEVRENI, Datum_PoslOper, Usr)
  VALUES (5002, 1002, 'ACME Consulting s.r.o.', 'P', 0, 'CZK', 2,
    CAST('31.12.2012' AS TIMESTAMP) - CAST('1.1.2050' AS TIMESTAMP), '20.12.2012 11:00', '30.12.2012 16:40', 'RECEPCE');
INSERT INTO REC_CHECKDTL (ID, CisloUctu, CisloSluzby, CisloPokladny, CisloRezervace, Datum, DatumPlneni, Pocet, PocetOsob,
    Trzba, TrzbaGar, Mena, DPH, KODRASTRU, TypSluzby, Nazev, SysInfo, Info, TypPlneni, Usr)
  VALUES (60004, 5002, 15, 2, 20003, '30.12.2012 16:40', '30.12.2012', 1, NULL, 1500, 1500, 'CZK', 20, 'SA', 5, 'Pronájem salonku', '#TP(TUZ)', '', 'TUZ', 'RECEPCE');
INSERT INTO REC_PoklDenik (ID, CisloPokladny, Poradi, Status, DatumOperace, Mena, TypFin, CisloSluzby, KodOperace,
    CisloUctu, Castka, CastkaCizi, Usr, Rastr, DatumPrvniOperace, SysInfo, Info, CisloPokladnyPrvni)
  VALUES (80001, 2, 80001, 0, '20.12.2012 11:05', 'CZK', 1, 343, 'R',
    5002, 5000, 5000, 'RECEPCE', 'ZZ', '20.12.2012 11:05', '#G(5000#G)', 'Záloha na pobyt', 2);
INSERT INTO REC_PoklDenik (ID, CisloPokladny, Poradi, Status, DatumOperace, Mena, TypFin, CisloSluzby, KodOperace,
    CisloUctu, Castka, CastkaCizi, Usr, Rastr, DatumPrvniOperace, SysInfo, Info, CisloPokladnyPrvni)
  VALUES (80002, 2, 80002, 1, '30.12.2012 16:45', 'CZK', 1, 101, 'R',
    5002, 1000, 1000, 'RECEPCE', 'PH', '30.12.2012 16:45', '#G(1000#G)', 'Stornováno', 2);

/* 5003 Müller: open, in EUR. The minibar was booked at the November rate
   (25.30), so the crowns no longer match today's rate (25.14):
   balance 1007.20 CZK / 40.00 EUR, worth 1005.60 CZK today. */
INSERT INTO REC_CHECKHEAD (CisloUctu, CisloKlienta, JmenoKlienta, TypKlienta, Status, Mena, CisloPokladny,
    REC_DUZP, DATUM_OTEVRENI, Datum_PoslOper, Usr)
  VALUES (5003, 1003, 'Müller Hans', 'F', 1, 'EUR', 3,
    CAST('27.12.2012' AS TIMESTAMP) - CAST('1.1.2050' AS TIMESTAMP), '27.12.2012 16:30', '29.12.2012 10:00', 'RECEPCE');
INSERT INTO REC_CHECKDTL (ID, CisloUctu, CisloSluzby, CisloPokladny, CisloRezervace, Datum, DatumPlneni, Pocet, PocetOsob,
    Trzba, TrzbaGar, Mena, DPH, KODRASTRU, TypSluzby, Nazev, SysInfo, Info, TypPlneni, Usr)
  VALUES (60005, 5003, 10, 3, 20006, '28.12.2012 08:30', '27.12.2012', 3, 1, 253, 10, 'EUR', 20, 'MB', 3, 'Minibar', '#TP(TUZ)', '', 'TUZ', 'RECEPCE');
INSERT INTO REC_CHECKDTL (ID, CisloUctu, CisloSluzby, CisloPokladny, CisloRezervace, Datum, DatumPlneni, Pocet, PocetOsob,
    Trzba, TrzbaGar, Mena, DPH, KODRASTRU, TypSluzby, Nazev, SysInfo, Info, TypPlneni, Usr)
  VALUES (60006, 5003, 12, 3, 20006, '28.12.2012 20:00', '28.12.2012', 2, 2, 1257, 50, 'EUR', 20, 'WE', 5, 'Wellness', '#TP(TUZ)', '', 'TUZ', 'RECEPCE');
INSERT INTO REC_PoklDenik (ID, CisloPokladny, Poradi, Status, DatumOperace, Mena, TypFin, CisloSluzby, KodOperace,
    CisloUctu, Castka, CastkaCizi, Usr, Rastr, DatumPrvniOperace, SysInfo, Info, CisloPokladnyPrvni)
  VALUES (80003, 3, 80003, 0, '29.12.2012 10:00', 'EUR', 1, 150, 'R',
    5003, 502.80, 20, 'RECEPCE', 'PV', '29.12.2012 10:00', '#G(20#G)', '', 3);

/* 5004 Svobodová: charged, paid by card and closed. Balance 0. */
INSERT INTO REC_CHECKHEAD (CisloUctu, CisloKlienta, JmenoKlienta, TypKlienta, Status, Mena, CisloPokladny,
    REC_DUZP, DATUM_OTEVRENI, Datum_PoslOper, DATUM_UZAVRENI, CisloPokladnyUZ, Usr)
  VALUES (5004, 1004, 'Svobodová Eva', 'F', 2, NULL, 2,
    CAST('16.12.2012' AS TIMESTAMP) - CAST('1.1.2050' AS TIMESTAMP),
    '14.12.2012 15:00', '16.12.2012 10:15', '16.12.2012 10:15', 2, 'RECEPCE');
INSERT INTO REC_CHECKDTL (ID, CisloUctu, CisloSluzby, CisloPokladny, CisloRezervace, Datum, DatumPlneni, Pocet, PocetOsob,
    Trzba, TrzbaGar, Mena, DPH, KODRASTRU, TypSluzby, Nazev, SysInfo, Info, TypPlneni, Usr)
  VALUES (60007, 5004, 1, 2, 20007, '16.12.2012 10:00', '16.12.2012', 2, 1, 3600, 3600, NULL, 14, 'UB', 2, 'Ubytování SGL', 'UB #R20007#D30017#TP(TUZ)', 'Internal', 'TUZ', 'RECEPCE');
INSERT INTO REC_CHECKDTL (ID, CisloUctu, CisloSluzby, CisloPokladny, CisloRezervace, Datum, DatumPlneni, Pocet, PocetOsob,
    Trzba, TrzbaGar, Mena, DPH, KODRASTRU, TypSluzby, Nazev, SysInfo, Info, TypPlneni, Usr)
  VALUES (60008, 5004, 3, 2, 20007, '16.12.2012 10:00', '16.12.2012', 2, 1, 30, 30, NULL, 0, 'ZZ', 4, 'Městský poplatek', 'UB #R20007#D30018#TP(TUZ)', 'Internal', 'TUZ', 'RECEPCE');
INSERT INTO REC_PoklDenik (ID, CisloPokladny, Poradi, Status, DatumOperace, Mena, TypFin, CisloSluzby, KodOperace,
    CisloUctu, Castka, CastkaCizi, Usr, Rastr, DatumPrvniOperace, SysInfo, Info, CisloPokladnyPrvni)
  VALUES (80004, 2, 80004, 0, '16.12.2012 10:14', 'CZK', 2, 102, 'R',
    5004, 3630, 3630, 'RECEPCE', 'PK', '16.12.2012 10:14', '#G(3630#G)', '', 2);

/* 5005 Dvořák: the whole stay charged, 10000 paid in advance.
   Balance 3650. */
INSERT INTO REC_CHECKHEAD (CisloUctu, CisloKlienta, JmenoKlienta, TypKlienta, Status, Mena, CisloPokladny,
    REC_DUZP, DATUM_OTEVRENI, Datum_PoslOper, Usr)
  VALUES (5005, 1006, 'Dvořák Petr', 'F', 1, NULL, 2, NULL, '27.12.2012 15:10', '27.12.2012 15:20', 'RECEPCE');
INSERT INTO REC_CHECKDTL (ID, CisloUctu, CisloSluzby, CisloPokladny, CisloRezervace, Datum, DatumPlneni, Pocet, PocetOsob,
    Trzba, TrzbaGar, Mena, DPH, KODRASTRU, TypSluzby, Nazev, SysInfo, Info, TypPlneni, Usr)
  VALUES (60009, 5005, 1, 2, 20009, '27.12.2012 15:15', '3.1.2013', 7, 1, 12600, 12600, NULL, 14, 'UB', 2, 'Ubytování SGL', 'UB #R20009#D30020#TP(TUZ)', 'Internal', 'TUZ', 'RECEPCE');
INSERT INTO REC_CHECKDTL (ID, CisloUctu, CisloSluzby, CisloPokladny, CisloRezervace, Datum, DatumPlneni, Pocet, PocetOsob,
    Trzba, TrzbaGar, Mena, DPH, KODRASTRU, TypSluzby, Nazev, SysInfo, Info, TypPlneni, Usr)
  VALUES (60010, 5005, 2, 2, 20009, '27.12.2012 15:15', '3.1.2013', 7, 1, 1050, 1050, NULL, 14, 'SN', 3, 'Snídaně', 'UB #R20009#D30021#TP(TUZ)', 'Internal', 'TUZ', 'RECEPCE');
INSERT INTO REC_PoklDenik (ID, CisloPokladny, Poradi, Status, DatumOperace, Mena, TypFin, CisloSluzby, KodOperace,
    CisloUctu, Castka, CastkaCizi, Usr, Rastr, DatumPrvniOperace, SysInfo, Info, CisloPokladnyPrvni)
  VALUES (80005, 2, 80005, 0, '27.12.2012 15:20', 'CZK', 1, 343, 'R',
    5005, 10000, 10000, 'RECEPCE', 'ZZ', '27.12.2012 15:20', '#G(10000#G)', 'Záloha', 2);

/* A sale at the bar, paid at once, no account. */
INSERT INTO REC_PoklDenik (ID, CisloPokladny, Poradi, Status, DatumOperace, Mena, TypFin, CisloSluzby, KodOperace,
    CisloUctu, Castka, CastkaCizi, Usr, Rastr, DatumPrvniOperace, SysInfo, Info, CisloPokladnyPrvni)
  VALUES (80006, 4, 80006, 0, '30.12.2012 22:40', 'CZK', 1, 10, 'P',
    NULL, 120, 120, 'BAR', 'MB', '30.12.2012 22:40', 'POS 4/1187', '', 4);

/* ---------------------------------------------------------------------------
   Stock and production module
   ------------------------------------------------------------------------- */

INSERT INTO FBS_STOCK_ITM (ID_STOCK_ITM, NAME, UNIT, ID_VAT, PRICE) VALUES (1, 'Káva zrnková', 'kg', 2, 450);
INSERT INTO FBS_STOCK_ITM (ID_STOCK_ITM, NAME, UNIT, ID_VAT, PRICE) VALUES (2, 'Mléko', 'l', 4, 22);
INSERT INTO FBS_STOCK_ITM (ID_STOCK_ITM, NAME, UNIT, ID_VAT, PRICE) VALUES (3, 'Víno červené', 'l', 3, 180);
INSERT INTO FBS_STOCK_ITM (ID_STOCK_ITM, NAME, UNIT, ID_VAT, PRICE) VALUES (4, 'Pivo sudové', 'l', 3, 40);
INSERT INTO FBS_STOCK_ITM (ID_STOCK_ITM, NAME, UNIT, ID_VAT, PRICE) VALUES (5, 'Ubrousky', 'bal', 3, 35);
INSERT INTO FBS_STOCK_ITM (ID_STOCK_ITM, NAME, UNIT, ID_VAT, PRICE) VALUES (6, 'Minerální voda', 'l', 2, 12);
INSERT INTO FBS_STOCK_ITM (ID_STOCK_ITM, NAME, UNIT, ID_VAT, PRICE) VALUES (7, 'Dárkový poukaz', 'ks', 1, 0);

/* Documents: before the boundary (one late on 31.12), on 1.1.2013 and after. */
INSERT INTO FBS_PROD_LISTS (ID_VOUCHER, VOUCHER_NO, STO_DATE, DESCRIPTION) VALUES (101, 'PV-2012/0451', '20.12.2012 10:00', 'Vánoční večírek');
INSERT INTO FBS_PROD_LISTS (ID_VOUCHER, VOUCHER_NO, STO_DATE, DESCRIPTION) VALUES (102, 'PV-2012/0460', '31.12.2012 18:00', 'Silvestrovský raut');
INSERT INTO FBS_PROD_LISTS (ID_VOUCHER, VOUCHER_NO, STO_DATE, DESCRIPTION) VALUES (103, 'PV-2013/0001', '1.1.2013 12:00', 'Novoroční oběd');
INSERT INTO FBS_PROD_LISTS (ID_VOUCHER, VOUCHER_NO, STO_DATE, DESCRIPTION) VALUES (104, 'PV-2013/0007', '15.1.2013', 'Konference ACME - coffee break');

INSERT INTO FBS_PROD_LIST_ITM (ID_PROD_LIST_ITM, ID_VOUCHER, ID_STOCK_ITM, QUANTITY, PRICE, VAT) VALUES (201, 101, 1, 2, 450, 14);
INSERT INTO FBS_PROD_LIST_ITM (ID_PROD_LIST_ITM, ID_VOUCHER, ID_STOCK_ITM, QUANTITY, PRICE, VAT) VALUES (202, 101, 3, 10, 180, 20);
INSERT INTO FBS_PROD_LIST_ITM (ID_PROD_LIST_ITM, ID_VOUCHER, ID_STOCK_ITM, QUANTITY, PRICE, VAT) VALUES (203, 102, 1, 1, 450, 14);
INSERT INTO FBS_PROD_LIST_ITM (ID_PROD_LIST_ITM, ID_VOUCHER, ID_STOCK_ITM, QUANTITY, PRICE, VAT) VALUES (204, 102, 3, 12, 180, 20);
INSERT INTO FBS_PROD_LIST_ITM (ID_PROD_LIST_ITM, ID_VOUCHER, ID_STOCK_ITM, QUANTITY, PRICE, VAT) VALUES (205, 103, 2, 5, 22, 14);
INSERT INTO FBS_PROD_LIST_ITM (ID_PROD_LIST_ITM, ID_VOUCHER, ID_STOCK_ITM, QUANTITY, PRICE, VAT) VALUES (206, 103, 3, 6, 180, 20);
INSERT INTO FBS_PROD_LIST_ITM (ID_PROD_LIST_ITM, ID_VOUCHER, ID_STOCK_ITM, QUANTITY, PRICE, VAT) VALUES (207, 103, 7, 1, 0, NULL);
INSERT INTO FBS_PROD_LIST_ITM (ID_PROD_LIST_ITM, ID_VOUCHER, ID_STOCK_ITM, QUANTITY, PRICE, VAT) VALUES (208, 104, 1, 1, 450, 14);
INSERT INTO FBS_PROD_LIST_ITM (ID_PROD_LIST_ITM, ID_VOUCHER, ID_STOCK_ITM, QUANTITY, PRICE, VAT) VALUES (209, 104, 6, 20, 12, 0);

INSERT INTO FBS_PROD_LIST_ITM_R (ID_PROD_LIST_ITM_R, ID_VOUCHER, NAME, QUANTITY, PRICE, VAT) VALUES (301, 101, 'Studená mísa', 20, 150, 14);
INSERT INTO FBS_PROD_LIST_ITM_R (ID_PROD_LIST_ITM_R, ID_VOUCHER, NAME, QUANTITY, PRICE, VAT) VALUES (302, 102, 'Silvestrovský raut', 80, 450, 14);
INSERT INTO FBS_PROD_LIST_ITM_R (ID_PROD_LIST_ITM_R, ID_VOUCHER, NAME, QUANTITY, PRICE, VAT) VALUES (303, 102, 'Víno (sklenka)', 60, 60, 20);
INSERT INTO FBS_PROD_LIST_ITM_R (ID_PROD_LIST_ITM_R, ID_VOUCHER, NAME, QUANTITY, PRICE, VAT) VALUES (304, 103, 'Novoroční menu', 40, 320, 14);
INSERT INTO FBS_PROD_LIST_ITM_R (ID_PROD_LIST_ITM_R, ID_VOUCHER, NAME, QUANTITY, PRICE, VAT) VALUES (305, 103, 'Víno (sklenka)', 30, 60, 20);
INSERT INTO FBS_PROD_LIST_ITM_R (ID_PROD_LIST_ITM_R, ID_VOUCHER, NAME, QUANTITY, PRICE, VAT) VALUES (306, 103, 'Obsluha', 1, 2000, NULL);
INSERT INTO FBS_PROD_LIST_ITM_R (ID_PROD_LIST_ITM_R, ID_VOUCHER, NAME, QUANTITY, PRICE, VAT) VALUES (307, 104, 'Coffee break', 25, 120, 14);

INSERT INTO FBS_PROD_LISTS_R (ID_PROD_LISTS_R, ID_VOUCHER, NAME, QUANTITY, PRICE, VAT) VALUES (401, 101, 'Vánoční večírek', 1, 15000, 20);
INSERT INTO FBS_PROD_LISTS_R (ID_PROD_LISTS_R, ID_VOUCHER, NAME, QUANTITY, PRICE, VAT) VALUES (402, 102, 'Silvestrovský raut', 1, 48000, 14);
INSERT INTO FBS_PROD_LISTS_R (ID_PROD_LISTS_R, ID_VOUCHER, NAME, QUANTITY, PRICE, VAT) VALUES (403, 103, 'Novoroční oběd', 1, 14600, 14);
INSERT INTO FBS_PROD_LISTS_R (ID_PROD_LISTS_R, ID_VOUCHER, NAME, QUANTITY, PRICE, VAT) VALUES (404, 104, 'Coffee break', 1, 3000, 20);
INSERT INTO FBS_PROD_LISTS_R (ID_PROD_LISTS_R, ID_VOUCHER, NAME, QUANTITY, PRICE, VAT) VALUES (405, 104, 'Pronájem techniky', 1, 500, NULL);

/* Processes: 19 production, 20 banquet, 21 catering. */
INSERT INTO FBS_PROD_PROCS (ID_PRODUCTION_PROC, PROC_TYPE, PROC_DATE, NAME) VALUES (501, 19, '15.12.2012', 'Výroba - cukroví');
INSERT INTO FBS_PROD_PROCS (ID_PRODUCTION_PROC, PROC_TYPE, PROC_DATE, NAME) VALUES (502, 20, '31.12.2012', 'Banket - Silvestr');
INSERT INTO FBS_PROD_PROCS (ID_PRODUCTION_PROC, PROC_TYPE, PROC_DATE, NAME) VALUES (503, 21, '20.12.2012', 'Catering - ACME');
INSERT INTO FBS_PROD_PROCS (ID_PRODUCTION_PROC, PROC_TYPE, PROC_DATE, NAME) VALUES (504, 20, '5.1.2013', 'Banket - svatba');
INSERT INTO FBS_PROD_PROCS (ID_PRODUCTION_PROC, PROC_TYPE, PROC_DATE, NAME) VALUES (505, 19, '3.1.2013', 'Výroba - chlebíčky');

INSERT INTO FBS_PROD_PROCS_R (ID_PROD_PROCS_R, ID_PRODUCTION_PROC, NAME, QUANTITY, PRICE, VAT) VALUES (601, 501, 'Cukroví', 10, 300, 14);
INSERT INTO FBS_PROD_PROCS_R (ID_PROD_PROCS_R, ID_PRODUCTION_PROC, NAME, QUANTITY, PRICE, VAT) VALUES (602, 502, 'Banket Silvestr', 1, 48000, 14);
INSERT INTO FBS_PROD_PROCS_R (ID_PROD_PROCS_R, ID_PRODUCTION_PROC, NAME, QUANTITY, PRICE, VAT) VALUES (603, 502, 'Nápoje', 1, 9000, 20);
INSERT INTO FBS_PROD_PROCS_R (ID_PROD_PROCS_R, ID_PRODUCTION_PROC, NAME, QUANTITY, PRICE, VAT) VALUES (604, 503, 'Catering', 1, 12000, 20);
INSERT INTO FBS_PROD_PROCS_R (ID_PROD_PROCS_R, ID_PRODUCTION_PROC, NAME, QUANTITY, PRICE, VAT) VALUES (605, 504, 'Svatební menu', 60, 550, 14);
INSERT INTO FBS_PROD_PROCS_R (ID_PROD_PROCS_R, ID_PRODUCTION_PROC, NAME, QUANTITY, PRICE, VAT) VALUES (606, 504, 'Obsluha', 1, 3000, NULL);
INSERT INTO FBS_PROD_PROCS_R (ID_PROD_PROCS_R, ID_PRODUCTION_PROC, NAME, QUANTITY, PRICE, VAT) VALUES (607, 505, 'Chlebíčky', 50, 25, 14);

INSERT INTO FBS_PROD_ITEMS_R (ID_PROD_ITEMS_R, ID_PRODUCTION_PROC, ID_STOCK_ITM, QUANTITY, PRICE, VAT) VALUES (701, 501, 2, 10, 22, 14);
INSERT INTO FBS_PROD_ITEMS_R (ID_PROD_ITEMS_R, ID_PRODUCTION_PROC, ID_STOCK_ITM, QUANTITY, PRICE, VAT) VALUES (702, 502, 3, 20, 180, 20);
INSERT INTO FBS_PROD_ITEMS_R (ID_PROD_ITEMS_R, ID_PRODUCTION_PROC, ID_STOCK_ITM, QUANTITY, PRICE, VAT) VALUES (703, 502, 1, 2, 450, 14);
INSERT INTO FBS_PROD_ITEMS_R (ID_PROD_ITEMS_R, ID_PRODUCTION_PROC, ID_STOCK_ITM, QUANTITY, PRICE, VAT) VALUES (704, 503, 4, 50, 40, 20);
INSERT INTO FBS_PROD_ITEMS_R (ID_PROD_ITEMS_R, ID_PRODUCTION_PROC, ID_STOCK_ITM, QUANTITY, PRICE, VAT) VALUES (705, 504, 2, 15, 22, 14);
INSERT INTO FBS_PROD_ITEMS_R (ID_PROD_ITEMS_R, ID_PRODUCTION_PROC, ID_STOCK_ITM, QUANTITY, PRICE, VAT) VALUES (706, 505, 2, 5, 22, 14);
INSERT INTO FBS_PROD_ITEMS_R (ID_PROD_ITEMS_R, ID_PRODUCTION_PROC, ID_STOCK_ITM, QUANTITY, PRICE, VAT) VALUES (707, 504, 6, 30, 12, NULL);

/* ---------------------------------------------------------------------------
   Generators above every id used
   ------------------------------------------------------------------------- */

SET GENERATOR REC_MM_Rezervace TO 20100;
SET GENERATOR REC_MM_RezervacePobyt TO 7100;
SET GENERATOR REC_MM_RezDet TO 30100;
SET GENERATOR REC_MM_RoomingList_Gen TO 40100;
SET GENERATOR REC_MM_Klient TO 1100;
SET GENERATOR REC_CheckHead TO 5100;
SET GENERATOR REC_CheckDtl TO 60100;
SET GENERATOR Rec_PoklDenik TO 80100;
SET GENERATOR FBS_Gen TO 1000;

COMMIT;

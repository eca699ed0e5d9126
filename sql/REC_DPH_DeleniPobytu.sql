CREATE or ALTER PROCEDURE REC_DPH_DeleniPobytu (
  ICisloKlienta INTEGER,
  IDatum DATE)
AS
  DECLARE VARIABLE ICisloRezervace INTEGER;
  DECLARE VARIABLE ACisloRezervace INTEGER;
  DECLARE VARIABLE ALID INTEGER;
  DECLARE VARIABLE AIDHlavni INTEGER;
  DECLARE VARIABLE ANoveIDHlavni INTEGER;
  DECLARE VARIABLE AIDVazany INTEGER;
BEGIN
  for select CisloRezervace from REC_MM_REZERVACE
      where CisloSkupiny = :ICisloKlienta and DatumPrijezd < :IDatum and DatumOdjezd > :IDatum
      into :ICisloRezervace do
  begin
    insert into TMP_SEM_TABLESYNCH (SEMAPHORE_NAME) values ("RPK");

    ACisloRezervace = Gen_ID(REC_MM_Rezervace, 1);
    insert into REC_MM_REZERVACE (CisloRezervace, CisloSkupiny, CisloPobytu, Status, DatumPrijezd, DatumOdjezd,
        TypPokoje, CisloPokoje, Mobilni, PocetOsob, Options, JmenoSkupiny, SeznamHostu, Info, Cena, CenaUbyt, Mena,
        Priorita, CisloCeniku, CenaDle, Refresh, CasPrijezdu, CasOdjezdu, VybaveniPokoje, CisloPokladny, Navazuje,
        Predchazi, CENACIZ, KURZ, REC_DUZP, PUVTYP, SKUTTYP, STUTUR, LinkCisloPokoje, PocetOsobUK, VybSluz, POHLAVI,
        EXTERNALID, D1, D2, D3)
      select :ACisloRezervace, CisloSkupiny, Gen_ID(REC_MM_RezervacePobyt, 1), Status, DatumPrijezd, DatumOdjezd,
        TypPokoje, CisloPokoje, Mobilni, PocetOsob, Options, JmenoSkupiny, SeznamHostu, Info, Cena, CenaUbyt, Mena,
        Priorita, CisloCeniku, CenaDle, Refresh, CasPrijezdu, CasOdjezdu, VybaveniPokoje, CisloPokladny, Navazuje,
        Predchazi, CENACIZ, KURZ, REC_DUZP, PUVTYP, SKUTTYP, STUTUR, LinkCisloPokoje, PocetOsobUK, VybSluz, POHLAVI,
        EXTERNALID, D1, D2, D3
      from REC_MM_REZERVACE where CisloRezervace = :ICisloRezervace;

    /* The second part's rows come only from the copies below. */
    delete from REC_MM_REZDET where CisloRezervace = :ACisloRezervace;
    delete from TMP_SEM_TABLESYNCH where SEMAPHORE_NAME = "RPK";

    ALID = Gen_ID(REC_MM_RezDet, 1);

    /* ID is a unique key: every copied main row takes a number of its own (the
       first one the value taken above), and its linked rows follow it to that copy.
       Every copy names the reservation too: a hotel whose ID repeats across
       reservations must not lend this one another reservation's rows. */
    ANoveIDHlavni = null;
    for select ID from REC_MM_REZDET
        where CisloRezervace = :ICisloRezervace and (Link = 0 or Link is null)
          and DatumDO > :IDatum and DatumOD < :IDatum
        into :AIDHlavni do
    begin
      if (ANoveIDHlavni is null) then
        ANoveIDHlavni = ALID;
      else
        ANoveIDHlavni = Gen_ID(REC_MM_RezDet, 1);

      insert into REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod,
          PocetOsob, Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH, CenaCiz, Kurz, CenaMas,
          KurzMas, MenaMas, REC_DUZP)
        select :ANoveIDHlavni, :ACisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, DatumDO - DatumOD,
          PocetOsob, Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH, CenaCiz, Kurz, CenaMas,
          KurzMas, MenaMas, REC_DUZP
        from REC_MM_REZDET where ID = :AIDHlavni and CisloRezervace = :ICisloRezervace;

      for select ID from REC_MM_REZDET
          where CisloRezervace = :ICisloRezervace and Link = :AIDHlavni
            and DatumDO > :IDatum and DatumOD < :IDatum
          into :AIDVazany do
        insert into REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod,
            PocetOsob, Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH, CenaCiz, Kurz, CenaMas,
            KurzMas, MenaMas, REC_DUZP)
          select Gen_ID(REC_MM_RezDet, 1), :ACisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby,
            :ANoveIDHlavni, DatumDO - DatumOD, PocetOsob, Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption,
            Nazev, DPH, CenaCiz, Kurz, CenaMas, KurzMas, MenaMas, REC_DUZP
          from REC_MM_REZDET where ID = :AIDVazany and CisloRezervace = :ICisloRezervace;
    end

    /* Spanning linked rows whose main row was not copied. */
    for select D.ID from REC_MM_REZDET D
        where D.CisloRezervace = :ICisloRezervace and D.Link > 0
          and D.DatumDO > :IDatum and D.DatumOD < :IDatum
          and not exists (select 1 from REC_MM_REZDET M
                          where M.ID = D.Link and M.CisloRezervace = :ICisloRezervace
                            and (M.Link = 0 or M.Link is null)
                            and M.DatumDO > :IDatum and M.DatumOD < :IDatum)
        into :AIDVazany do
      insert into REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, Link, PocetPeriod,
          PocetOsob, Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH, CenaCiz, Kurz, CenaMas,
          KurzMas, MenaMas, REC_DUZP)
        select Gen_ID(REC_MM_RezDet, 1), :ACisloRezervace, DatumOD, DatumDO, KodRastru, TypSluzby, :ALID,
          DatumDO - DatumOD, PocetOsob, Pocet, CisloSluzby, Cena, Mena, CisloKlienta, LOption, Nazev, DPH, CenaCiz,
          Kurz, CenaMas, KurzMas, MenaMas, REC_DUZP
        from REC_MM_REZDET where ID = :AIDVazany and CisloRezervace = :ICisloRezervace;

    insert into REC_MM_RoomingList (ID, CisloRezervace, CisloKlienta, Luzko, TridaKlienta, Cenik)
      select Gen_ID(REC_MM_RoomingList_Gen, 1), :ACisloRezervace, CisloKlienta, Luzko, TridaKlienta, Cenik
      from REC_MM_RoomingList where CisloRezervace = :ICisloRezervace;

    /* The copies keep their rate; the first part belongs to 2012. */
    update REC_MM_REZDET set DPH = 14 where CisloRezervace = :ICisloRezervace and DPH = 15;

    update REC_MM_REZERVACE set DatumPrijezd = :IDatum where CisloRezervace = :ACisloRezervace;
    update REC_MM_REZERVACE set DatumOdjezd = :IDatum where CisloRezervace = :ICisloRezervace;

    if (cast("now" as DATE) > cast("31.12.2012" as DATE)) then
      update REC_MM_REZERVACE set Status = 10 where CisloRezervace = :ICisloRezervace;
    else
      update REC_MM_REZERVACE set Status = 0 where CisloRezervace = :ACisloRezervace and Status = 6;
  end
  SUSPEND;
END

CREATE or ALTER TRIGGER REC_CHECKHEAD_DPH_TRIGGER FOR REC_CHECKHEAD
active BEFORE UPDATE POSITION 0
AS
  DECLARE VARIABLE sem_const VARCHAR(30);
  DECLARE VARIABLE sem_name VARCHAR(30);
  DECLARE VARIABLE ADatum DATE;
  DECLARE VARIABLE CZakladniDatum DATE;
  DECLARE VARIABLE AIDZaloha INTEGER;
  DECLARE VARIABLE ACisloSluzby INTEGER;
  DECLARE VARIABLE ACisloPokladny INTEGER;
  DECLARE VARIABLE ACastka NUMERIC(14,4);
  DECLARE VARIABLE ACastkaCizi NUMERIC(14,4);
  DECLARE VARIABLE AMena CHAR(3);
  DECLARE VARIABLE AResult2 INTEGER;
  DECLARE VARIABLE AUsr VARCHAR(15);
BEGIN
  sem_const = "RGS";
  select SEMAPHORE_NAME from TMP_SEM_TABLESYNCH where SEMAPHORE_NAME = :sem_const into :sem_name;
  if ((sem_name is not null) and (sem_name = sem_const)) then
    exit;

  CZakladniDatum = "1.1.2050";
  AIDZaloha = 0;
  ADatum = "NOW";
  /* The bookings carry the connected user; a name too long for it is left out
     rather than failing every update of the account. */
  if (char_length(current_user) <= 15) then
    AUsr = current_user;

  /* Closing: the rows take the rates of the year of the tax point date. */
  if ((New.Status = 2) and (Old.Status < 2)) then
  begin
    sem_const = "RPK";
    select SEMAPHORE_NAME from TMP_SEM_TABLESYNCH where SEMAPHORE_NAME = :sem_const into :sem_name;
    if ((sem_name is null) or (sem_name <> sem_const)) then
    begin
      if (CZakladniDatum + New.REC_DUZP < "1.1.2013") then
      begin
        update REC_CHECKDTL set DPH = 14 where CisloUctu = New.CisloUctu and DPH = 15 and KODRASTRU <> "ZZ";
        update REC_CHECKDTL set DPH = 20 where CisloUctu = New.CisloUctu and DPH = 21 and KODRASTRU <> "ZZ";
      end
      else
      begin
        update REC_CHECKDTL set DPH = 15 where CisloUctu = New.CisloUctu and DPH = 14 and KODRASTRU <> "ZZ";
        update REC_CHECKDTL set DPH = 21 where CisloUctu = New.CisloUctu and DPH = 20 and KODRASTRU <> "ZZ";
      end
    end
  end

  /* The tax point date crosses 1.1.2013 in either direction. */
  if ((New.REC_DUZP <> Old.REC_DUZP) and
      (((CZakladniDatum + New.REC_DUZP >= "1.1.2013") and (CZakladniDatum + Old.REC_DUZP < "1.1.2013")) or
       ((CZakladniDatum + New.REC_DUZP < "1.1.2013") and (CZakladniDatum + Old.REC_DUZP >= "1.1.2013")))) then
  begin
    sem_const = "RPK";
    select SEMAPHORE_NAME from TMP_SEM_TABLESYNCH where SEMAPHORE_NAME = :sem_const into :sem_name;

    /* Back into 2012: the re-rating bookings go, the rows take the old rates. */
    if (((sem_name is null) or (sem_name <> "RPK")) and (CZakladniDatum + New.REC_DUZP < "1.1.2013")) then
    begin
      delete from REC_CHECKDTL where CisloUctu = New.CisloUctu
        and ((SysInfo like "%DPH 2012/2013 #Pz1415(%") or (SysInfo like "%DPH 2012/2013 #UB1415(%"));
      update REC_CHECKDTL set DPH = 14 where CisloUctu = New.CisloUctu and DPH = 15 and KODRASTRU <> "ZZ";
      update REC_CHECKDTL set DPH = 20 where CisloUctu = New.CisloUctu and DPH = 21 and KODRASTRU <> "ZZ";
    end

    /* Into 2013: new rates, and every carry-over still at 14 % is reversed at 14 % and booked again at 15 %. */
    if (((sem_name is null) or (sem_name <> "RPK")) and (CZakladniDatum + New.REC_DUZP >= "1.1.2013")) then
    begin
      update REC_CHECKDTL set DPH = 15 where CisloUctu = New.CisloUctu and DPH = 14 and KODRASTRU <> "ZZ";
      update REC_CHECKDTL set DPH = 21 where CisloUctu = New.CisloUctu and DPH = 20 and KODRASTRU <> "ZZ";

      for select ID, CisloSluzby from REC_CHECKDTL
          where CisloUctu = New.CisloUctu and DPH = 14 and SysInfo like "%DPH 2012/2013 #D1415(%"
          into :AIDZaloha, :ACisloSluzby do
      begin
        if ((AIDZaloha is not null) and (AIDZaloha > 0)) then
        begin
          select CisloPokladny, Trzba, TrzbaGar, Mena from REC_CHECKDTL
            where CisloUctu = New.CisloUctu and ID = :AIDZaloha
            into :ACisloPokladny, :ACastka, :ACastkaCizi, :AMena;

          execute procedure REC_CheckDtlInsert2 (:ACisloSluzby, New.CisloUctu, :ACisloPokladny, 0, :ADatum, :ADatum,
              1, 1, -1 * :ACastka, -1 * :ACastkaCizi, :AMena, "", "",
              "DPH 2012/2013 #Pz1415(" || :AIDZaloha || "#Pz1415)", "", "TUZ", "", :AUsr)
            returning_values :AResult2;
          update REC_CHECKDTL set DPH = 14 where CisloUctu = New.CisloUctu and ID = :AResult2;

          execute procedure REC_CheckDtlInsert2 (:ACisloSluzby, New.CisloUctu, :ACisloPokladny, 0, :ADatum, :ADatum,
              1, 1, :ACastka, :ACastkaCizi, :AMena, "", "",
              "DPH 2012/2013 #Pz1415(" || :AIDZaloha || "#Pz1415)", "", "TUZ", "", :AUsr)
            returning_values :AResult2;
          update REC_CHECKDTL set DPH = 15 where CisloUctu = New.CisloUctu and ID = :AResult2;
          update REC_CHECKDTL set DPH = 15 where CisloUctu = New.CisloUctu and ID = :AResult2;
        end
      end
    end
  end
END

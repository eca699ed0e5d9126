// REC_DPH_DeleniPobytu: the stays of a group that run across 31.12.2012 are
// cut into a first part ending and a second part beginning on that day.

#include "ScriptsFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Reservation columns copied unchanged to the second part, apart from the
// arrival, which is then set to the date.
const char* const copiedColumns =
    "CisloSkupiny, Status, DatumOdjezd, TypPokoje, CisloPokoje, Mobilni, PocetOsob, Options, "
    "JmenoSkupiny, "
    "SeznamHostu, Info, Cena, CenaUbyt, Mena, Priorita, CisloCeniku, CenaDle, Refresh, "
    "CasPrijezdu, CasOdjezdu, "
    "VybaveniPokoje, CisloPokladny, Navazuje, Predchazi, CENACIZ, KURZ, REC_DUZP, PUVTYP, SKUTTYP, "
    "STUTUR, "
    "LinkCisloPokoje, PocetOsobUK, VybSluz, POHLAVI, EXTERNALID, D1, D2, D3";
// Detail-row columns copied unchanged (ID, CisloRezervace, Link and
// PocetPeriod are set by the split).
const char* const copiedDetailColumns =
    "DatumOD, DatumDO, KodRastru, TypSluzby, PocetOsob, Pocet, CisloSluzby, Cena, Mena, "
    "CisloKlienta, LOption, "
    "Nazev, DPH, CenaCiz, Kurz, CenaMas, KurzMas, MenaMas, REC_DUZP";

struct Detail {
    int id = 0;
    int link = 0; // null as 0
    QString name;
};

class StaySplit : public ScriptsTest {
  protected:
    // The split statement as the staying-guest step sends it.
    void split(int group) {
        exec(
            QStringLiteral("execute procedure REC_DPH_DeleniPobytu(%1,\"31.12.2012\")").arg(group));
    }

    // Every row the procedure may touch, and the generators it advances.
    QStringList everything() {
        QStringList all = rows("select * from REC_MM_REZERVACE order by CisloRezervace");
        all += rows("select * from REC_MM_REZDET order by ID");
        all += rows("select * from REC_MM_RoomingList order by ID");
        all += rows("select * from TMP_SEM_TABLESYNCH");
        for (const char* g : {"REC_MM_Rezervace", "REC_MM_RezervacePobyt", "REC_MM_RezDet",
                              "REC_MM_RoomingList_Gen"})
            all << QStringLiteral("%1 = %2").arg(QLatin1String(g)).arg(generator(g));
        return all;
    }

    // CisloRezervace, CisloPobytu, Status, arrival and departure day numbers.
    QStringList reservations(int group) {
        return rows(
            QStringLiteral(
                "select CisloRezervace, CisloPobytu, Status, DatumPrijezd - cast('1.1.2050' as "
                "timestamp), DatumOdjezd - cast('1.1.2050' as timestamp) from REC_MM_REZERVACE "
                "where CisloSkupiny = %1 order by CisloRezervace")
                .arg(group));
    }

    // The detail rows of a reservation by name (names are unique within one).
    std::map<QString, Detail> details(int reservation) {
        std::map<QString, Detail> out;
        for (const QString& row :
             rows(QStringLiteral("select ID, coalesce(Link, 0), Nazev from REC_MM_REZDET "
                                 "where CisloRezervace = %1")
                      .arg(reservation))) {
            Detail d;
            d.id = row.section(" | ", 0, 0).toInt();
            d.link = row.section(" | ", 1, 1).toInt();
            d.name = row.section(" | ", 2);
            EXPECT_EQ(out.count(d.name), 0u) << d.name.toStdString();
            out[d.name] = d;
        }
        return out;
    }

    void detail(int id, int reservation, const char* from, const char* to, const char* link,
                const char* name, int dph) {
        exec(QStringLiteral(
                 "insert into REC_MM_REZDET (ID, CisloRezervace, DatumOD, DatumDO, KodRastru, "
                 "TypSluzby, "
                 "Link, PocetPeriod, PocetOsob, Pocet, CisloSluzby, Cena, Mena, CisloKlienta, "
                 "Nazev, DPH) "
                 "values (%1, %2, '%3', '%4', 'UB', 2, %5, 1, 1, 1, 1, 100, 'CZK', 1002, '%6', %7)")
                 .arg(id)
                 .arg(reservation)
                 .arg(QLatin1String(from), QLatin1String(to), QLatin1String(link),
                      QString::fromUtf8(name))
                 .arg(dph));
    }

    // Step 5 of the update: rows not charged yet that end in 2013 go to the
    // new rates before the stays are split.
    void step5() {
        exec("update rec_mm_rezdet set DPH = 15 where MarkovanoDo is null and DPH = 14 and "
             "rec_mm_rezdet.datumdo >= "
             "\"1.1.2013\"");
        exec("update rec_mm_rezdet set DPH = 21 where MarkovanoDo is null and DPH = 20 and "
             "rec_mm_rezdet.datumdo >= "
             "\"1.1.2013\"");
    }
};

TEST_F(StaySplit, GroupWithoutSpanningStayIsLeftAlone) {
    // 1004 stayed in December, 1007 arrives and 1008 departs on the date,
    // 9999 does not exist.
    for (int group : {1004, 1007, 1008, 9999}) {
        SCOPED_TRACE(group);
        const QStringList before = everything();
        split(group);
        EXPECT_EQ(everything(), before);
    }
}

TEST_F(StaySplit, StayIsCutIntoTwoPartsAtTheDate) {
    step5();
    // The parking's own linked row runs over the date, although the parking
    // ends on it; PocetPeriod of the room is stale and is worked out anew.
    detail(30060, 20001, "29.12.2012", "2.1.2013", "30005", "Nabíjení auta", 21);
    exec("update REC_MM_REZDET set PocetPeriod = 99 where ID = 30001");
    const QStringList copied =
        rows(QStringLiteral("select %1 from REC_MM_REZERVACE where CisloRezervace = 20001")
                 .arg(copiedColumns));
    const QStringList copiedDetails =
        rows(QStringLiteral("select Nazev as K, %1 from REC_MM_REZDET where CisloRezervace = "
                            "20001 and ID in (30001, 30002, 30003, 30004, 30060) "
                            "order by 1")
                 .arg(copiedDetailColumns));
    const QStringList laterStay =
        rows("select * from REC_MM_REZERVACE where CisloRezervace = 20002");

    split(1001);

    // The first part ends on the date, with status 10 since the server's
    // clock is past 31.12.2012; the second part (next numbers from the
    // generators) begins on it and keeps the status it was copied with.
    EXPECT_EQ(reservations(1001), QStringList({"20001 | 7001 | 10 | -13518 | -13515",
                                               "20002 | 7002 | 0 | -13505 | -13503",
                                               "20101 | 7101 | 6 | -13515 | -13512"}));
    EXPECT_EQ(rows(QStringLiteral("select %1 from REC_MM_REZERVACE where CisloRezervace = 20101")
                       .arg(copiedColumns)),
              copied);
    EXPECT_EQ(rows("select * from REC_MM_REZERVACE where CisloRezervace = 20002"), laterStay);

    // Rows spanning the date are copied with their full period and rate;
    // the linked ones hang on the copy of the room.
    const auto first = details(20001);
    const auto second = details(20101);
    EXPECT_EQ(first.size(), 7u);
    ASSERT_EQ(second.size(), 5u);
    const Detail& room = second.at("Ubytování DBL");
    EXPECT_EQ(room.id, 30101);
    EXPECT_EQ(room.link, 0);
    for (const char* name : {"Snídaně", "Městský poplatek", "Wellness", "Nabíjení auta"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(second.count(name), 1u);
        EXPECT_EQ(second.at(name).link, room.id);
        EXPECT_GT(second.at(name).id, room.id);
    }
    EXPECT_EQ(
        rows(QStringLiteral(
                 "select Nazev as K, %1 from REC_MM_REZDET where CisloRezervace = 20101 order by 1")
                 .arg(copiedDetailColumns)),
        copiedDetails);
    EXPECT_EQ(rows("select Nazev, PocetPeriod from REC_MM_REZDET where CisloRezervace = 20101 "
                   "order by Nazev"),
              QStringList({"Městský poplatek | 6", "Nabíjení auta | 4", "Snídaně | 6",
                           "Ubytování DBL | 6", "Wellness | 6"}));

    // The first part keeps every row; those at 15 go back to 14, 21 stays.
    EXPECT_EQ(rows("select ID, DPH from REC_MM_REZDET where CisloRezervace = 20001 order by ID"),
              QStringList({"30001 | 14", "30002 | 14", "30003 | 0", "30004 | 21", "30005 | 20",
                           "30006 | 14", "30060 | 21"}));
    EXPECT_EQ(
        rows("select Nazev, DPH from REC_MM_REZDET where CisloRezervace = 20101 order by Nazev"),
        QStringList({"Městský poplatek | 0", "Nabíjení auta | 21", "Snídaně | 15",
                     "Ubytování DBL | 15", "Wellness | 21"}));

    // The whole rooming list, under new numbers; the first part keeps its own.
    EXPECT_EQ(
        rows("select ID, CisloRezervace, CisloKlienta, Luzko, TridaKlienta, Cenik from "
             "REC_MM_RoomingList "
             "where CisloRezervace in (20001, 20101) order by ID"),
        QStringList({"40001 | 20001 | 1001 | 1 | A | 1", "40002 | 20001 | 1011 | 2 | A | 1",
                     "40101 | 20101 | 1001 | 1 | A | 1", "40102 | 20101 | 1011 | 2 | A | 1"}));
    EXPECT_EQ(number("select count(*) from TMP_SEM_TABLESYNCH"), 0);
    EXPECT_EQ(generator("REC_MM_RezDet"), 30105);
}

// A hotel where ID is no unique key and repeats across reservations: the
// second part gets the split reservation's own rows and none of the rows of
// another reservation that bear the same IDs, whichever copy would take them
// (the main row, its linked rows, a linked row whose main row is not copied).
TEST_F(StaySplit, CopiesOnlyTheSplitReservationsRowsWhereIdsRepeat) {
    exec("alter table REC_MM_REZDET drop constraint PK_REC_MM_REZDET");
    step5();
    detail(30060, 20001, "29.12.2012", "2.1.2013", "30005", "Nabíjení auta", 21);
    // Svobodová's stay (another group) with rows of the same IDs, spanning
    // the date themselves.
    detail(30001, 20007, "28.12.2012", "3.1.2013", "0", "Cizí pokoj", 15);
    detail(30002, 20007, "28.12.2012", "3.1.2013", "30001", "Cizí snídaně", 15);
    detail(30060, 20007, "29.12.2012", "2.1.2013", "30005", "Cizí nabíjení", 21);
    const QString otherRows =
        "select * from REC_MM_REZDET where CisloRezervace = 20007 order by ID, Nazev";
    const QStringList otherBefore = rows(otherRows);

    split(1001);

    EXPECT_EQ(rows("select Nazev, DPH from REC_MM_REZDET where CisloRezervace = 20101 "
                   "order by Nazev"),
              QStringList({"Městský poplatek | 0", "Nabíjení auta | 21", "Snídaně | 15",
                           "Ubytování DBL | 15", "Wellness | 21"}));
    EXPECT_EQ(rows(otherRows), otherBefore);
    EXPECT_EQ(number("select count(*) from REC_MM_REZDET where Nazev starting with 'Cizí'"), 3);
}

TEST_F(StaySplit, CancelledAndFullyChargedStaysAreSplitToo) {
    struct Case {
        int group, reservation;
        const char* parts;
    };
    const Case cases[] = {
        {1005, 20008, "20008 | 10 | -13515 ; 20101 | 8 | -13515"},
        {1006, 20009, "20009 | 10 | -13515 ; 20102 | 6 | -13515"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        split(c.group);
        // The first part departs and the second arrives on the date.
        EXPECT_EQ(
            value(
                QStringLiteral(
                    "select list(CisloRezervace || ' | ' || Status || ' | ' || "
                    "cast(iif(CisloRezervace "
                    "= %2, DatumOdjezd, DatumPrijezd) - cast('1.1.2050' as timestamp) as integer), "
                    "' ; ') from "
                    "(select * from REC_MM_REZERVACE where CisloSkupiny = %1 order by "
                    "CisloRezervace)")
                    .arg(c.group)
                    .arg(c.reservation)),
            QLatin1String(c.parts));
    }
    // Charged rows are copied like any other.
    EXPECT_EQ(rows("select Nazev from REC_MM_REZDET where CisloRezervace = 20102 order by Nazev"),
              QStringList({"Snídaně", "Ubytování SGL"}));
}

TEST_F(StaySplit, EveryMainRowGetsItsOwnCopyWithItsLinkedRows) {
    // Reservation 20003 (group 1002): the room 30009 with breakfast and city
    // tax, plus two more main rows spanning the date (Link 0 and null), each
    // with a linked row, and a linked row whose main row ends on the date.
    detail(30050, 20003, "30.12.2012", "2.1.2013", "0", "Přistýlka", 15);
    detail(30051, 20003, "30.12.2012", "2.1.2013", "30050", "Snídaně přistýlka", 15);
    detail(30052, 20003, "29.12.2012", "3.1.2013", "null", "Parkování", 21);
    detail(30053, 20003, "30.12.2012", "2.1.2013", "30052", "Mytí auta", 21);
    detail(30054, 20003, "28.12.2012", "31.12.2012", "0", "Konference", 21);
    detail(30055, 20003, "30.12.2012", "2.1.2013", "30054", "Technika", 21);
    const int before = generator("REC_MM_RezDet");

    split(1002);

    const int copy =
        number("select CisloRezervace from REC_MM_REZERVACE where EXTERNALID = 'ACME-2012-117' and "
               "CisloRezervace <> 20003");
    const auto source = details(20003);
    const auto second = details(copy);
    // Every spanning row once; the one on the date stays behind.
    EXPECT_EQ(second.size(), source.size() - 1);
    EXPECT_EQ(second.count("Konference"), 0u);

    std::map<int, QString> sourceName;
    for (const auto& [name, d] : source)
        sourceName[d.id] = name;
    // The value taken before the copies, and so the lowest, goes to a main row.
    int lowest = 0;
    for (const auto& [name, d] : second)
        if (lowest == 0 || d.id < lowest)
            lowest = d.id;
    EXPECT_EQ(number(QStringLiteral("select coalesce(Link, 0) from REC_MM_REZDET where ID = %1")
                         .arg(lowest)),
              0);
    for (const auto& [name, d] : second) {
        SCOPED_TRACE(name.toStdString());
        const Detail& original = source.at(name);
        if (original.link == 0) {
            EXPECT_EQ(d.link, 0);
            continue;
        }
        const auto mainRow = sourceName.find(original.link);
        if (mainRow != sourceName.end() && second.count(mainRow->second)) {
            EXPECT_EQ(d.link, second.at(mainRow->second).id)
                << "attached to the copy of its main row";
        } else {
            EXPECT_EQ(d.link, lowest) << "main row not copied";
        }
    }
    // Distinct numbers for distinct rows, all from the generator.
    EXPECT_EQ(number(QStringLiteral(
                         "select count(distinct ID) from REC_MM_REZDET where CisloRezervace = %1")
                         .arg(copy)),
              int(second.size()));
    EXPECT_EQ(number(QStringLiteral(
                         "select count(*) from REC_MM_REZDET where CisloRezervace = %1 and ID > %2")
                         .arg(copy)
                         .arg(before)),
              int(second.size()));

    // The group's other spanning reservation was split in the same call.
    EXPECT_EQ(reservations(1002).size(), 5);
    EXPECT_EQ(value("select DatumOdjezd - cast('31.12.2012' as timestamp) from REC_MM_REZERVACE "
                    "where CisloRezervace = 20004"),
              "0");
}

TEST_F(StaySplit, SpanningStayWithoutSpanningMainRow) {
    // Group 1020: the room ends on the date, the breakfast linked to it runs
    // on; the value taken for the copied main rows is still used up.
    exec("insert into REC_MM_REZERVACE (CisloRezervace, CisloSkupiny, CisloPobytu, Status, "
         "DatumPrijezd, DatumOdjezd) "
         "values (20050, 1020, 7050, 6, '29.12.2012', '2.1.2013')");
    detail(30070, 20050, "29.12.2012", "31.12.2012", "0", "Ubytování", 14);
    detail(30071, 20050, "29.12.2012", "2.1.2013", "30070", "Snídaně", 15);
    exec("insert into REC_MM_RoomingList (ID, CisloRezervace, CisloKlienta, Luzko) values (40050, "
         "20050, 1015, 1)");

    split(1020);

    EXPECT_EQ(rows("select ID, Link, Nazev, DPH from REC_MM_REZDET where CisloRezervace = 20101"),
              QStringList({"30102 | 30101 | Snídaně | 15"}));
    EXPECT_EQ(number("select count(*) from REC_MM_REZDET where ID = 30101"), 0);
    EXPECT_EQ(rows("select CisloRezervace, CisloKlienta from REC_MM_RoomingList where "
                   "CisloRezervace = 20101"),
              QStringList({"20101 | 1015"}));
    EXPECT_EQ(rows("select ID, DPH from REC_MM_REZDET where CisloRezervace = 20050 order by ID"),
              QStringList({"30070 | 14", "30071 | 14"}));
}

TEST_F(StaySplit, SecondCallChangesNothing) {
    step5();
    for (int group : {1001, 1002, 1003, 1010})
        split(group);
    const QStringList once = everything();
    for (int group : {1001, 1002, 1003, 1010})
        split(group);
    EXPECT_EQ(everything(), once);
}

TEST_F(StaySplit, SemaphoreStandsOnlyWhileTheReservationIsCopied) {
    // What a trigger of the hotel sees of the semaphore when the copies are
    // inserted.
    for (const char* sql : {
             "create table SEEN (TABULKA varchar(20), SEMAFORY integer)",
             "create trigger SEEN_REZERVACE for REC_MM_REZERVACE after insert as begin "
             "insert into SEEN select 'REZERVACE', count(*) from TMP_SEM_TABLESYNCH where "
             "SEMAPHORE_NAME = 'RPK'; end",
             "create trigger SEEN_REZDET for REC_MM_REZDET after insert as begin "
             "insert into SEEN select 'REZDET', count(*) from TMP_SEM_TABLESYNCH where "
             "SEMAPHORE_NAME = 'RPK'; end",
         })
        ASSERT_TRUE(runner_->execute(sql)) << sql << "\n" << lastEngineError();

    split(1002);

    EXPECT_EQ(rows("select TABULKA, SEMAFORY, count(*) from SEEN group by 1, 2 order by 1"),
              QStringList({"REZDET | 0 | 5", "REZERVACE | 1 | 2"}));
    EXPECT_EQ(number("select count(*) from TMP_SEM_TABLESYNCH"), 0);
}

} // namespace

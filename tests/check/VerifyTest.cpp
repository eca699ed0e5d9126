// The verification after the update on the substitute hotel: clean after a
// full run and the stock update, and each planted fault found and named.

#include "CheckFixture.h"
#include "inspect/RateStatements.h"
#include "sql/ServerScripts.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QRegularExpression>

namespace {

class Verify : public CheckTest {
  protected:
    void updateAll() {
        fullRun();
        stockUpdate();
    }

    QJsonObject verify(int expectedExit) {
        const CheckRun run = check({QStringLiteral("verify"), QStringLiteral("--json")});
        EXPECT_EQ(run.exitCode, expectedExit) << run.out.toStdString() << run.err.toStdString();
        return run.json();
    }

    static QStringList details(const QJsonObject& report) {
        QStringList out;
        for (const QJsonValue& f : report.value(QStringLiteral("findings")).toArray())
            out << f.toObject().value(QStringLiteral("check")).toString() + QStringLiteral(": ") +
                       f.toObject().value(QStringLiteral("detail")).toString();
        return out;
    }
};

TEST_F(Verify, AFullRunAndTheStockUpdateLeaveNothingToFind) {
    updateAll();
    const QJsonObject report = verify(0);
    EXPECT_TRUE(report.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(report.keys(), QStringList({"findings", "full_run_done", "left_at_old_rates",
                                          "not_updated_yet", "objects", "ok", "runs",
                                          "split_first_parts_at_2013_rate", "staying_groups",
                                          "stock_update_pending", "uncharged_first_part_groups"}));
    EXPECT_TRUE(report.value(QStringLiteral("full_run_done")).toBool());
    EXPECT_FALSE(report.value(QStringLiteral("not_updated_yet")).toBool(true));
    EXPECT_EQ(report.value(QStringLiteral("split_first_parts_at_2013_rate")).toInteger(-1), 0);
    // The record of runs: the stock update, then the full run, newest first.
    const QJsonArray runs = report.value(QStringLiteral("runs")).toArray();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].toObject().value(QStringLiteral("what")).toString(), "sklad a rauty");
    EXPECT_EQ(runs[1].toObject().value(QStringLiteral("what")).toString(),
              "uplna aktualizace, volba a");
    for (const QJsonValue& run : runs) {
        EXPECT_EQ(run.toObject().value(QStringLiteral("end")).toString(), "dokoncen");
        EXPECT_TRUE(run.toObject().value(QStringLiteral("finished")).toBool());
        // The table's integers are JSON numbers, not text: jq 'select(.failed > 0)'.
        for (const char* key : {"id", "pid", "sent", "failed"})
            EXPECT_TRUE(run.toObject().value(QLatin1String(key)).isDouble()) << key;
        EXPECT_GT(run.toObject().value(QStringLiteral("pid")).toInteger(), 0);
        EXPECT_GT(run.toObject().value(QStringLiteral("sent")).toInteger(), 0);
        EXPECT_EQ(run.toObject().value(QStringLiteral("failed")).toInteger(-1), 0);
    }
    EXPECT_FALSE(report.value(QStringLiteral("stock_update_pending")).toBool(true));
    EXPECT_TRUE(report.value(QStringLiteral("findings")).toArray().isEmpty());

    const QJsonObject left = report.value(QStringLiteral("left_at_old_rates")).toObject();
    EXPECT_EQ(left.keys(),
              QStringList({"cissluz", "fbs_prod_items_r", "fbs_prod_list_itm",
                           "fbs_prod_list_itm_r", "fbs_prod_lists_r", "fbs_prod_procs_r",
                           "fbs_stock_itm", "pos_taxes", "rec_mm_rezdet", "vlh_konfig"}));
    for (const QString& table : left.keys())
        EXPECT_EQ(left.value(table).toInteger(-1), 0) << table.toStdString();

    const QJsonObject objects = report.value(QStringLiteral("objects")).toObject();
    EXPECT_EQ(objects.size(), 5);
    const QJsonObject trigger =
        objects.value(QStringLiteral("REC_CHECKHEAD_DPH_TRIGGER")).toObject();
    EXPECT_TRUE(trigger.value(QStringLiteral("active")).toBool());
    EXPECT_TRUE(trigger.value(QStringLiteral("before_update")).toBool());
    EXPECT_EQ(trigger.value(QStringLiteral("position")).toInt(-1), 0);
    EXPECT_EQ(trigger.value(QStringLiteral("table")).toString(), QStringLiteral("REC_CHECKHEAD"));
    for (const char* procedure : {"REC_PoklDenikInsert2", "REC_DPH_DeleniPobytu",
                                  "REC_DPH_UzavreniUctu", "REC_DPH_UZAVRENIVSECHUCTU"}) {
        const QJsonObject state = objects.value(QLatin1String(procedure)).toObject();
        EXPECT_TRUE(state.value(QStringLiteral("present")).toBool()) << procedure;
        EXPECT_TRUE(state.value(QStringLiteral("valid")).toBool()) << procedure;
        EXPECT_TRUE(state.value(QStringLiteral("granted")).toBool()) << procedure;
    }
    // Option a leaves the staying guests as they are: reported, not found.
    EXPECT_GT(report.value(QStringLiteral("staying_groups")).toInteger(-1), 0);

    const CheckRun text = check({QStringLiteral("verify")});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_TRUE(text.out.contains(QStringLiteral("Výsledek: v pořádku"))) << text.out.toStdString();
    // Option a was the last taken and left groups: said so, once.
    EXPECT_EQ(text.out.count(QStringLiteral("(není nález: volba a) je nechává záměrně)")), 1);
    // The record, one line per run, in the one date format of the operator's
    // texts, what ran in Czech with its diacritics.
    EXPECT_TRUE(text.out.contains(QRegularExpression(
        QStringLiteral("\n  - \\d{1,2}\\.\\d{1,2}\\.\\d{4} \\d{1,2}:\\d\\d:\\d\\d celá "
                       "aktualizace, volba a: dokončen "))))
        << text.out.toStdString();
}

// Between the full run and the stock update the operator is told the next
// step once, with the stock tables' rows under it; the exit code stays 1.
TEST_F(Verify, AfterTheFullRunTheStockUpdateIsTheOneFinding) {
    fullRun();
    const QJsonObject report = verify(1);
    EXPECT_TRUE(report.value(QStringLiteral("stock_update_pending")).toBool());
    const QStringList found = details(report);
    ASSERT_EQ(found.size(), 1) << found.join('\n').toStdString();
    EXPECT_EQ(found.first(), QStringLiteral("stock_update_pending: Celý běh aktualizace je hotov, "
                                            "dalším krokem je „Aktualizace DPH u skladových "
                                            "položek a rautů po 1.1.2013“: řádky skladu a rautů "
                                            "mají ještě starou sazbu"));
    const QJsonObject left = report.value(QStringLiteral("left_at_old_rates")).toObject();
    EXPECT_GT(left.value(QStringLiteral("fbs_stock_itm")).toInteger(-1), 0);
    EXPECT_EQ(left.value(QStringLiteral("pos_taxes")).toInteger(-1), 0);

    const CheckRun text = check({QStringLiteral("verify")});
    EXPECT_EQ(text.exitCode, 1);
    const qsizetype finding = text.out.indexOf(QStringLiteral("[stock_update_pending]\n"));
    ASSERT_GE(finding, 0) << text.out.toStdString();
    EXPECT_TRUE(text.out.mid(finding).contains(QRegularExpression(
        QStringLiteral("\\]\n      fbs_stock_itm: \\d+ řád(ek|ky|ků) se sazbou (14|20) %\n"))))
        << text.out.toStdString();
    EXPECT_TRUE(text.out.startsWith(QStringLiteral("Kontrola po aktualizaci")));

    stockUpdate();
    const QJsonObject after = verify(0);
    EXPECT_FALSE(after.value(QStringLiteral("stock_update_pending")).toBool(true));
}

// Rows left by the full run's own statements are findings of their own, even
// when the stock update has not run either.
TEST_F(Verify, RowsTheFullRunLeftAreNotTakenForThePendingStockUpdate) {
    fullRun();
    execOutside(QStringLiteral("update POS_TAXES set PERCENTAGE = 14 where PERCENTAGE = 15"));
    const QJsonObject report = verify(1);
    EXPECT_FALSE(report.value(QStringLiteral("stock_update_pending")).toBool(true));
    const QStringList found = details(report);
    EXPECT_FALSE(found.filter(QStringLiteral("left_at_old_rates: pos_taxes")).isEmpty())
        << found.join('\n').toStdString();
    EXPECT_FALSE(found.filter(QStringLiteral("left_at_old_rates: fbs_stock_itm")).isEmpty())
        << found.join('\n').toStdString();
}

// Before any run the one finding says so; the counts per table stay in the
// report. Once anything of the update is there, each table is a finding.
TEST_F(Verify, BeforeTheUpdateOneFindingSaysItHasNotRunYet) {
    const QJsonObject report = verify(1);
    EXPECT_EQ(details(report),
              QStringList({QStringLiteral("not_updated_yet: Aktualizace na této databázi ještě "
                                          "neproběhla (žádný záznam o běhu, procedury a trigger "
                                          "nejsou nainstalovány)")}));
    EXPECT_TRUE(report.value(QStringLiteral("not_updated_yet")).toBool());
    EXPECT_TRUE(report.value(QStringLiteral("runs")).toArray().isEmpty());
    EXPECT_GT(report.value(QStringLiteral("left_at_old_rates"))
                  .toObject()
                  .value(QStringLiteral("pos_taxes"))
                  .toInteger(-1),
              0);
    const CheckRun text = check({QStringLiteral("verify")});
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_TRUE(text.out.contains(QStringLiteral("Nálezy: 1\n")));
    EXPECT_TRUE(text.out.contains(QStringLiteral("aktualizace na této databázi ještě neběžela")))
        << text.out.toStdString();
    EXPECT_FALSE(text.out.contains(QStringLiteral("není nález: volba a")));

    execOutside(serverScriptText(ServerScript::PoklDenikInsert2));
    const QStringList found = details(verify(1));
    for (const char* expected :
         {"left_at_old_rates: pos_taxes", "fbs_vat: FBS_VAT: 0 řádků se sazbou 15",
          "trigger: Trigger REC_CHECKHEAD_DPH_TRIGGER chybí"})
        EXPECT_FALSE(found.filter(QString::fromUtf8(expected)).isEmpty())
            << expected << "\n"
            << found.join('\n').toStdString();
}

// The rows a later run's step 5 used to move back to 15: the first part of
// a split stay at the 2013 rate is a finding.
TEST_F(Verify, ASplitFirstPartAtThe2013RateIsAFinding) {
    fullRun(1);
    stockUpdate();
    EXPECT_EQ(verify(0).value(QStringLiteral("split_first_parts_at_2013_rate")).toInteger(-1), 0);
    execOutside(QStringLiteral("update rec_mm_rezdet set DPH = 15 where MarkovanoDo is null and "
                               "DPH = 14 and rec_mm_rezdet.datumdo >= \"1.1.2013\""));
    const QJsonObject report = verify(1);
    const QStringList found = details(report);
    ASSERT_EQ(found.size(), 1) << found.join('\n').toStdString();
    EXPECT_TRUE(
        found.first().startsWith(QStringLiteral("split_first_part_at_2013_rate: rec_mm_rezdet: ")))
        << found.first().toStdString();
    EXPECT_TRUE(found.first().endsWith(QStringLiteral(
        " prvních částí pobytů rozdělených k 31.12.2012 se sazbou 15 % (noci roku 2012 mají "
        "mít 14 %)")))
        << found.first().toStdString();
    EXPECT_GT(report.value(QStringLiteral("split_first_parts_at_2013_rate")).toInteger(-1), 0);
}

struct PlantedFault {
    const char* name;
    const char* sql; // statements separated by "; ", each committed on its own
    const char* check;
    const char* detail; // what the finding's detail must name
};

class PlantedFaults : public Verify, public ::testing::WithParamInterface<PlantedFault> {};

TEST_P(PlantedFaults, AreFoundAndNamed) {
    updateAll();
    for (const QString& statement : QString::fromLatin1(GetParam().sql).split(QStringLiteral("; ")))
        execOutside(statement);
    const QJsonObject report = verify(1);
    EXPECT_FALSE(report.value(QStringLiteral("ok")).toBool());
    const QStringList found = details(report);
    ASSERT_EQ(found.size(), 1) << found.join('\n').toStdString();
    EXPECT_TRUE(found.first().startsWith(QLatin1String(GetParam().check)))
        << found.first().toStdString();
    EXPECT_TRUE(found.first().contains(QString::fromUtf8(GetParam().detail)))
        << found.first().toStdString();

    const CheckRun text = check({QStringLiteral("verify")});
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_TRUE(text.out.contains(QString::fromUtf8(GetParam().detail))) << text.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Verify, PlantedFaults,
    ::testing::Values(
        PlantedFault{"RateRowLeftAt14",
                     "update pos_taxes set percentage = 14 where id_tax = (select min(id_tax) from "
                     "pos_taxes where percentage = 15)",
                     "left_at_old_rates", "pos_taxes: 1 řádek se sazbou 14 %"},
        PlantedFault{"SecondRateOf21",
                     "insert into fbs_vat (id_vat, vat_rate) values ((select max(id_vat) from "
                     "fbs_vat) + 1, 21)",
                     "fbs_vat", "FBS_VAT: 2 řádky se sazbou 21 %"},
        PlantedFault{"TriggerInactive", "alter trigger REC_CHECKHEAD_DPH_TRIGGER inactive",
                     "trigger", "Trigger REC_CHECKHEAD_DPH_TRIGGER není aktivní"},
        PlantedFault{"ProcedureDropped", "drop procedure REC_DPH_UZAVRENIVSECHUCTU", "procedure",
                     "Procedura REC_DPH_UZAVRENIVSECHUCTU chybí"},
        PlantedFault{"GrantRevoked",
                     "revoke execute on procedure REC_DPH_DeleniPobytu from role VLW_APP_ROLE",
                     "grant", "REC_DPH_DeleniPobytu nemá právo EXECUTE pro roli VLW_APP_ROLE"},
        // A user who bears the role's name is not the role: the grant the
        // application role needs is missing.
        PlantedFault{"GrantedToAUserNamedLikeTheRole",
                     "revoke execute on procedure REC_DPH_UzavreniUctu from role VLW_APP_ROLE; "
                     "grant execute on procedure REC_DPH_UzavreniUctu to user VLW_APP_ROLE",
                     "grant", "REC_DPH_UzavreniUctu nemá právo EXECUTE pro roli VLW_APP_ROLE"},
        PlantedFault{"ReservationRowLeftAt20",
                     "update rec_mm_rezdet set DPH = 20 where ID = (select min(d.ID) from "
                     "rec_mm_rezdet d join rec_mm_rezervace r on r.CisloRezervace = "
                     "d.CisloRezervace where d.DPH = 21 and d.MarkovanoDo is null and "
                     "r.DatumOdjezd > '1.1.2013')",
                     "left_at_old_rates", "rec_mm_rezdet: 1 řádek se sazbou 20 %"},
        PlantedFault{"TriggerMoved", "alter trigger REC_CHECKHEAD_DPH_TRIGGER position 5",
                     "trigger", "má pozici 5 místo 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Options b and c split the stays: the first part departs on 31.12.2012 and
// the split sets its rows at 15 back to 14, though they still end in 2013,
// so step 5's own condition finds them again. They belong to 2012 and are
// not counted.
class AfterOption : public Verify, public ::testing::WithParamInterface<int> {
  protected:
    // Rows at 14 that step 5's condition alone finds, first parts included.
    qint64 reservationRowsAt14ByStepFive() {
        for (const RateStatement& s : rateStatements())
            if (s.table() == ReservationRowsTable && s.update.oldRate == 14)
                return valueOutside(s.countSql()).toLongLong();
        ADD_FAILURE() << "no statement of step 5";
        return -1;
    }
};

TEST_P(AfterOption, LeavesNothingOnTheSampleHotel) {
    fullRun(GetParam());
    stockUpdate();
    const QJsonObject report = verify(0);
    EXPECT_EQ(report.value(QStringLiteral("staying_groups")).toInteger(-1), 0);
    if (GetParam() == 1) {
        EXPECT_GT(reservationRowsAt14ByStepFive(), 0);
    }
}

// A stay whose first nights are charged already (the sample's group 1009,
// and here one row of group 1001 more): step 5 passes over its charged rows,
// which keep 14 and 20, and the split copies them into the 2013 part without
// the charge mark. One clean run leaves the copies so and the next run
// leaves them out: verify counts them as the next run does, not at all,
// though step 5's condition alone still finds them.
TEST_P(AfterOption, APartlyChargedStaysCopiesKeepTheirRateAndAreNoFinding) {
    execOutside(QStringLiteral(
        "update rec_mm_rezdet set MarkovanoDo = '30.12.2012' where ID = (select min(d.ID) from "
        "rec_mm_rezdet d join rec_mm_rezervace r on r.CisloRezervace = d.CisloRezervace where "
        "r.CisloSkupiny = 1001 and d.DPH = 14 and d.Link = 0 and d.DatumOD < '31.12.2012' and "
        "d.DatumDO > '1.1.2013')"));
    fullRun(GetParam());
    stockUpdate();
    const QJsonObject report = verify(0);
    EXPECT_EQ(report.value(QStringLiteral("left_at_old_rates"))
                  .toObject()
                  .value(QStringLiteral("rec_mm_rezdet"))
                  .toInteger(-1),
              0);
    EXPECT_TRUE(details(report).isEmpty()) << details(report).join('\n').toStdString();
    if (GetParam() != 3) {
        // Group 1001's copy and group 1009's: still caught by step 5's
        // condition alone.
        EXPECT_GE(reservationRowsAt14ByStepFive(), 2);
    }
}

// The record of runs decides "done" as much as the tables: a newest run
// without an end, or a newest full run with failed statements, is a finding,
// and the update is not called done.
TEST_F(Verify, ARunTheRecordShowsUnfinishedIsNeverCalledDone) {
    fullRun();
    execOutside(QStringLiteral("update VLH_DPH_BEHY set KONEC = null, VYSLEDEK = null"));
    QJsonObject report = verify(1);
    EXPECT_FALSE(report.value(QStringLiteral("full_run_done")).toBool(true));
    EXPECT_FALSE(report.value(QStringLiteral("stock_update_pending")).toBool(true));
    QStringList found = details(report);
    ASSERT_FALSE(found.isEmpty());
    EXPECT_TRUE(found.first().startsWith(QStringLiteral("run_unfinished: Poslední běh "
                                                        "aktualizace (uplna aktualizace")))
        << found.join('\n').toStdString();
    EXPECT_TRUE(found.filter(QStringLiteral("hotov")).isEmpty()) << found.join('\n').toStdString();

    execOutside(QStringLiteral("update VLH_DPH_BEHY set KONEC = ZACATEK, VYSLEDEK = "
                               "'dokoncen s chybami', SELHALO = 2"));
    report = verify(1);
    found = details(report);
    EXPECT_TRUE(found.first().startsWith(QStringLiteral("run_unfinished: Poslední úplná "
                                                        "aktualizace")))
        << found.join('\n').toStdString();
    EXPECT_FALSE(report.value(QStringLiteral("full_run_done")).toBool(true));
}

INSTANTIATE_TEST_SUITE_P(Verify, AfterOption, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return std::string(1, char('a' + info.param)); });

} // namespace

/*
 * Tests the step that handles groups staying over the year's last night (step 7). A small schema
 * of reservations, detail rows, clients and cash desks is built, along with stub procedures that
 * add a numbered row to CALLS each time they are called. process() picks an option by its index, 0
 * to 3 standing for a to d, and runs StayingGuests over the shared groups cursor. Each test then
 * compares the run log, the CALLS trail read by calls(), and the events of the recording view, and
 * checks that the cursor is closed. runStayingGuestsAlone runs the same step framed by START and
 * END lines in the log.
 */
#include "update/StayingGuests.h"
#include "update/StayingGuestStatements.h"

#include "RecordingView.h"
#include "TestDatabase.h"
#include "db/QueryCursor.h"
#include "update/IntegerText.h"

#include <gtest/gtest.h>

namespace {

// A small house of its own: reservations, clients, cash desks, and procedures
// that record each call in CALLS so that the step's own logic shows.
class StayingGuestsTest : public DatabaseTest {
  protected:
    // The base fixture may skip the test or fail to open the database. In either case no schema is
    // built.
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The stub procedures record their kind, client, desk and date in call order. The charge
        // stub returns no row for a client listed in FAILING and otherwise returns the text "00"
        // followed by the client number. The close stub returns the account plus 1000.
        for (const char* sql : {
                 "create table rec_mm_rezervace (CisloRezervace integer, CisloSkupiny integer, "
                 "DatumPrijezd date, "
                 "DatumOdjezd date, Status integer)",
                 "create table rec_mm_rezdet (CisloRezervace integer, MarkovanoDo date)",
                 "create table REC_MM_KLIENT (CisloKlienta integer, CisloPokladny integer)",
                 "create table VLH_BU (REC_NUM integer, BU_TYPE varchar(2))",
                 "create table CALLS (N integer, KIND varchar(10), CLIENT integer, DESK integer, D "
                 "date)",
                 "create generator CALL_NO",
                 "create table FAILING (CLIENT integer)",
                 "CREATE PROCEDURE REC_DPH_DeleniPobytu (ICisloKlienta integer, IDatum date) "
                 "AS\r\nBEGIN\r\n"
                 "  insert into CALLS values (gen_id(CALL_NO, 1), \"split\", :ICisloKlienta, null, "
                 ":IDatum);\r\n"
                 "  SUSPEND;\r\nEND",
                 "CREATE PROCEDURE Rec_MM_MarkujUbytovaniKlienta (IKlient integer, IDo date, "
                 "IPokladna integer, "
                 "IText varchar(20)) RETURNS (OCisloUctu varchar(20)) AS\r\nBEGIN\r\n"
                 "  insert into CALLS values (gen_id(CALL_NO, 1), \"charge\", :IKlient, "
                 ":IPokladna, :IDo);\r\n"
                 "  if (exists (select 1 from FAILING where CLIENT = :IKlient)) then exit;\r\n"
                 "  OCisloUctu = \"00\" || :IKlient;\r\n  SUSPEND;\r\nEND",
                 // Called by the close; here only there.
                 "CREATE PROCEDURE REC_PoklDenikInsert2 AS\r\nBEGIN\r\n  EXIT;\r\nEND",
                 "CREATE PROCEDURE REC_DPH_UzavreniUctu (ICisloUctu integer, IDatum date) RETURNS "
                 "(OCisloUctu "
                 "integer) AS\r\nBEGIN\r\n"
                 "  insert into CALLS values (gen_id(CALL_NO, 1), \"close\", :ICisloUctu, null, "
                 ":IDatum);\r\n"
                 "  OCisloUctu = :ICisloUctu + 1000;\r\n  SUSPEND;\r\nEND",
             })
            ASSERT_TRUE(runner_->execute(sql)) << sql << "\n" << log().last().toStdString();
        // SetUp's own statements were logged, so the log is removed before each test reads its own
        // lines from the start.
        QFile::remove(logPath());
    }

    void exec(const QString& sql) { ASSERT_TRUE(runner_->execute(sql)) << sql.toStdString(); }

    // A reservation of group with its detail rows (one charged, if asked).
    void reservation(int number, const QString& group, const char* from, const char* to,
                     int status = 0, bool charged = false) {
        // The group is put into the statement as raw text, so a test can pass "null" as the group
        // number.
        exec(QString("insert into rec_mm_rezervace values (%1, %2, \"%3\", \"%4\", %5)")
                 .arg(number)
                 .arg(group)
                 .arg(from)
                 .arg(to)
                 .arg(status));
        // A charged reservation gets a MarkovanoDo date on its detail row; any other gets null
        // there.
        exec(QString("insert into rec_mm_rezdet values (%1, %2)")
                 .arg(number)
                 .arg(charged ? "\"30.12.2012\"" : "null"));
    }
    // Each group gets one reservation, numbered from 101, from 28.12.2012 to 3.1.2013, which spans
    // the night of 31.12.2012.
    void spanningGroups(std::initializer_list<int> groups) {
        int n = 100;
        for (int g : groups)
            reservation(++n, QString::number(g), "28.12.2012", "3.1.2013");
    }

    // The log is removed first, so log() holds only this run's lines, starting with the option
    // line.
    void process(int option) {
        view.option = option;
        QFile::remove(logPath());
        // The context ties the test's runner, run log and recording view to the step.
        UpdateContext context{*runner_, *runLog_, view};
        StayingGuests(context, groups).process();
    }

    // Rows are listed in call order as "kind client", plus " desk" when a desk was passed, as in
    // "charge 42 7". The tests expect an empty string when nothing was called.
    QString calls() {
        return valueOutside(
            "select list(KIND || ' ' || CLIENT || coalesce(' ' || DESK, ''), ', ') from "
            "(select * from CALLS order by N)");
    }

    RecordingView view;
    // One cursor is shared by every run of the test, so each test checks that the step leaves it
    // closed.
    QueryCursor groups{db_, StayingGuestStatements::groupQuery()};
};

// Option a only logs its option line: it never opens the cursor and calls nothing.
TEST_F(StayingGuestsTest, OptionANeitherSelectsNorSends) {
    spanningGroups({10});
    process(0);
    EXPECT_EQ(log(), QStringList({"     volba a   | "}));
    EXPECT_FALSE(groups.isOpen());
    EXPECT_EQ(calls(), "");
}

// Only groups 10 and 42 are split. Reservations 201 to 204 arrive on 31.12.2012, leave on it, have
// status 8, or are already charged. Reservation 205, a second stay of group 10, does not make
// group 10 split twice.
TEST_F(StayingGuestsTest, OnlyGroupsStayingOverTheNightWithUnchargedRowsAreSplit) {
    spanningGroups({10, 42});
    reservation(201, "20", "31.12.2012", "3.1.2013");          // arrives on the date
    reservation(202, "50", "28.12.2012", "31.12.2012");        // departs on it
    reservation(203, "30", "28.12.2012", "3.1.2013", 8);       // status 8
    reservation(204, "40", "28.12.2012", "3.1.2013", 0, true); // already charged
    reservation(205, "10", "29.12.2012", "2.1.2013");          // a second stay of group 10
    process(1);
    EXPECT_EQ(calls(), "split 10, split 42");
    EXPECT_EQ(log(),
              QStringList(
                  {"     volba b   | ",
                   "EXEC SQL       | execute procedure REC_DPH_DeleniPobytu(10,\"31.12.2012\")",
                   "EXEC SQL       | execute procedure REC_DPH_DeleniPobytu(42,\"31.12.2012\")"}));
    // The view gets one "group done" event for each split group.
    EXPECT_EQ(view.events, QStringList({"group done", "group done"}));
    EXPECT_FALSE(groups.isOpen());
}

TEST_F(StayingGuestsTest, NoStayingGroupLogsOnlyTheOption) {
    reservation(1, "20", "31.12.2012", "3.1.2013");
    // Options b, c and d each log only their option line when no group stays over the night.
    for (int option : {1, 2, 3}) {
        process(option);
        EXPECT_EQ(log().size(), 1) << option;
        EXPECT_FALSE(groups.isOpen());
    }
    EXPECT_EQ(calls(), "");
}

// Option c logs the group number, splits the stay at 31.12.2012, reads the client's desk (7),
// charges up to 31.12.2012 and closes the account. The charge's answer "0042" is logged as the
// number 42, and the close answers 42 + 1000 = 1042.
TEST_F(StayingGuestsTest, OptionCSplitsChargesToTheYearEndAndClosesEachGroup) {
    spanningGroups({42});
    exec("insert into REC_MM_KLIENT values (42, 7)");
    process(2);
    EXPECT_EQ(
        log(),
        QStringList({
            "     volba c   | ",
            "               | 42",
            "EXEC SQL       | execute procedure REC_DPH_DeleniPobytu(42,\"31.12.2012\")",
            "SELECT SQL     | select CisloPokladny from REC_MM_KLIENT where CisloKlienta = 42",
            "SELECT SQL     | select * from Rec_MM_MarkujUbytovaniKlienta(42, \"31.12.2012\", 7, "
            "\"Internal\")",
            "               | Namarkovani UB na ucet 42", // the text 0042 as a number
            "SELECT SQL     | select * from REC_DPH_UzavreniUctu(42, \"31.12.2012\")",
            "               | Uzavreni uctu, novy ucet 1042",
        }));
    EXPECT_EQ(calls(), "split 42, charge 42 7, close 42");
    // The charge stub stored 31.12.2012 as its date, so the split date is also the charge date.
    EXPECT_EQ(valueOutside("select count(*) from CALLS where KIND = 'charge' and D = '31.12.2012'"),
              "1");
}

// Option d charges up to 1.1.3000 with desk 3 and makes no split, yet it still closes at
// 31.12.2012.
TEST_F(StayingGuestsTest, OptionDChargesTheWholeStayWithoutSplitting) {
    spanningGroups({42});
    exec("insert into REC_MM_KLIENT values (42, 3)");
    process(3);
    const QStringList lines = log();
    EXPECT_EQ(lines[0], "     volba d   | ");
    EXPECT_TRUE(lines.filter("REC_DPH_DeleniPobytu").isEmpty());
    EXPECT_TRUE(lines.contains(
        "SELECT SQL     | select * from Rec_MM_MarkujUbytovaniKlienta(42, \"1.1.3000\", 3, "
        "\"Internal\")"));
    EXPECT_TRUE(
        lines.contains("SELECT SQL     | select * from REC_DPH_UzavreniUctu(42, \"31.12.2012\")"));
    EXPECT_EQ(calls(), "charge 42 3, close 42");
}

// The desk lookup stops at the first answer. The client's own desk wins, even a stored 0, after
// one query. A null desk or no client row falls back, after two queries, to the lowest reception
// desk of type "R". With no reception desk, a third query takes the lowest positive desk of any
// type, so -1 is skipped. With nothing at all, the desk is 1.
TEST_F(StayingGuestsTest, CashDeskFallsBackFromClientToReceptionToAnyDeskToOne) {
    struct Case {
        const char* name;
        QStringList setup;
        std::int32_t desk;
        int queries;
    };
    const Case cases[] = {
        {"client's own desk",
         {"insert into REC_MM_KLIENT values (5, 9)", "insert into VLH_BU values (2, \"R\")"},
         9,
         1},
        {"stored desk 0",
         {"insert into REC_MM_KLIENT values (5, 0)", "insert into VLH_BU values (2, \"R\")"},
         0,
         1},
        {"null desk: lowest reception",
         {"insert into REC_MM_KLIENT values (5, null)", "insert into VLH_BU values (4, \"R\")",
          "insert into VLH_BU values (3, \"R\")", "insert into VLH_BU values (1, \"P\")"},
         3,
         2},
        {"no client row: lowest reception", {"insert into VLH_BU values (6, \"R\")"}, 6, 2},
        {"no reception: lowest positive",
         {"insert into VLH_BU values (-1, \"P\")", "insert into VLH_BU values (8, \"P\")",
          "insert into VLH_BU values (5, \"S\")"},
         5,
         3},
        {"nothing at all", {}, 1, 3},
    };
    UpdateContext context{*runner_, *runLog_, view};
    // One step object serves all cases. The tables and the log are reset before each case.
    StayingGuests step(context, groups);
    for (const Case& c : cases) {
        exec("delete from REC_MM_KLIENT");
        exec("delete from VLH_BU");
        for (const QString& sql : c.setup)
            exec(sql);
        QFile::remove(logPath());
        EXPECT_EQ(step.findCashDesk(5), c.desk) << c.name;
        // The log line count shows how many queries the lookup made for each case.
        EXPECT_EQ(log().size(), c.queries) << c.name << "\n" << log().join('\n').toStdString();
    }
}

// When the first query fails in the engine, the lookup returns 1 at once. It does not try the
// reception desk 3 that exists, so only the query and its ENGINE ERROR line are logged.
TEST_F(StayingGuestsTest, EngineErrorOnTheFirstCashDeskQueryGivesDeskOne) {
    exec("drop table REC_MM_KLIENT");
    exec("insert into VLH_BU values (3, \"R\")");
    QFile::remove(logPath());
    UpdateContext context{*runner_, *runLog_, view};
    EXPECT_EQ(StayingGuests(context, groups).findCashDesk(5), 1);
    const QStringList lines = log();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("ENGINE ERROR   | "));
}

// No client or desk rows exist, so every charge uses desk 1. For client 3 the charge stub returns
// no row, and groups 4 and 5 are never reached.
TEST_F(StayingGuestsTest, ChargeFailingForTheThirdGroupStopsTheStepThereAsAFailedStatement) {
    spanningGroups({1, 2, 3, 4, 5});
    exec("insert into FAILING values (3)");
    view.option = 2;
    QFile::remove(logPath());
    UpdateContext context{*runner_, *runLog_, view};
    const int failedBefore = runner_->failedStatements();
    ASSERT_NO_THROW(StayingGuests(context, groups).process());
    EXPECT_EQ(calls(),
              "split 1, charge 1 1, close 1, split 2, charge 2 1, close 2, split 3, charge 3 1");
    // No answer is no error of the engine: the stop is the failed statement.
    EXPECT_EQ(runner_->failedStatements(), failedBefore + 1);
    EXPECT_FALSE(groups.isOpen());
    const QStringList lines = log();
    // The charge statement is the last one logged before the step's stop line.
    EXPECT_EQ(lines[lines.size() - 2],
              "SELECT SQL     | select * from Rec_MM_MarkujUbytovaniKlienta(3, \"31.12.2012\", 1, "
              "\"Internal\")");
    // The log gives the conversion error and states that no further groups were handled.
    EXPECT_EQ(lines.last(), "KROK 7         | Krok 7 zastaven u skupiny 3: '' is not a valid "
                            "integer value; dalsi skupiny nebyly zpracovany.");
    // The view gets the Czech reason, the charge returned no account number, with the empty answer
    // quoted.
    EXPECT_EQ(view.events.filter("stopped"),
              QStringList({"step 7 stopped at group 3: markování pobytu nevrátilo číslo účtu "
                           "(odpověď „“)"}));

    // The next start selects the groups afresh.
    exec("delete from FAILING");
    exec("delete from CALLS");
    // A new run reopens the cursor and goes through all five groups from the start.
    StayingGuests(context, groups).process();
    EXPECT_TRUE(calls().startsWith("split 1, charge 1 1, close 1, split 2"));
    EXPECT_TRUE(calls().endsWith("split 5, charge 5 1, close 5"));
    EXPECT_FALSE(groups.isOpen());
}

// Dropping the detail table makes the group query fail for options b, c and d alike.
TEST_F(StayingGuestsTest, GroupQueryRefusedStopsTheStepWithOneFailedStatement) {
    spanningGroups({1});
    exec("drop table rec_mm_rezdet");
    UpdateContext context{*runner_, *runLog_, view};
    for (int option : {1, 2, 3}) {
        view.option = option;
        view.events.clear();
        QFile::remove(logPath());
        const int failedBefore = runner_->failedStatements();
        ASSERT_NO_THROW(StayingGuests(context, groups).process()) << option;
        EXPECT_EQ(runner_->failedStatements(), failedBefore + 1) << option;
        const QStringList lines = log();
        // The log holds only the option line and the stop line, and the stop line names the failed
        // query's table.
        ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines[1].startsWith("KROK 7         | Krok 7 zastaven, dotaz na skupiny "
                                        "ubytovane pres 31.12.2012 selhal: "))
            << lines[1].toStdString();
        EXPECT_TRUE(lines[1].contains("REC_MM_REZDET", Qt::CaseInsensitive))
            << lines[1].toStdString();
        ASSERT_EQ(view.events.size(), 1);
        // With no group reached, the event's group is empty.
        EXPECT_TRUE(view.events[0].startsWith("step 7 stopped at group : dotaz na skupiny "))
            << view.events[0].toStdString();
        EXPECT_FALSE(groups.isOpen());
        EXPECT_EQ(calls(), "");
    }
}

TEST_F(StayingGuestsTest, NullGroupNumberFailsOnTheServerAndOptionBGoesOn) {
    // A group number of null is passed through as an empty argument. That split fails on the
    // server, and the step goes on to group 7.
    reservation(1, "null", "28.12.2012", "3.1.2013");
    spanningGroups({7});
    process(1);
    const QStringList lines = log();
    EXPECT_TRUE(
        lines.contains("EXEC SQL       | execute procedure REC_DPH_DeleniPobytu(,\"31.12.2012\")"));
    EXPECT_EQ(lines.filter("ENGINE ERROR").size(), 1);
    // The failed split added no row to CALLS, so only group 7 appears.
    EXPECT_EQ(calls(), "split 7");
}

// The step run alone is framed by START and END KROK 7 lines, and the view is set busy and then
// idle around it.
TEST_F(StayingGuestsTest, StepSevenButtonLogsItsEndAfterTheNotice) {
    spanningGroups({42});
    view.option = 1;
    QFile::remove(logPath());
    QString lastLineAtNotice;
    // This records the last log line at the moment the notice is shown.
    view.onNotice = [&] { lastLineAtNotice = log().last(); };
    UpdateContext context{*runner_, *runLog_, view};
    runStayingGuestsAlone(context, groups);
    const QStringList lines = log();
    EXPECT_EQ(lines.first(), "START KROK 7   | ");
    EXPECT_EQ(lines.last(), "END KROK 7     | ");
    // The END line is written only after the notice, since at the notice the log ended with the
    // line before it.
    EXPECT_EQ(lastLineAtNotice, lines[lines.size() - 2]);
    EXPECT_EQ(view.events,
              QStringList({"start step 7", "busy", "group done", "idle", "done step 7, 0 failed",
                           "end step 7: completed, 0 failed"}));
}

// Step 7 alone before any full run: the procedures step 6 installs are not
// there, and nothing is sent that would fail for want of them.
TEST_F(StayingGuestsTest, WithoutTheProceduresOfStepSixNothingIsSentAndTheViewIsTold) {
    // The drops build up from case to case. The first case drops the split procedure, which the
    // next case also lacks. Option d needs no split, so the third case runs in full. The fourth
    // case drops REC_PoklDenikInsert2, which the close calls, so options c and d lack it too.
    spanningGroups({42});
    struct Case {
        const char* drop; // dropped before the case, and stays dropped
        int option;
        const char* missing;
    };
    const Case cases[] = {
        {"REC_DPH_DeleniPobytu", 1, "REC_DPH_DeleniPobytu"},
        {nullptr, 2, "REC_DPH_DeleniPobytu"},
        {nullptr, 3, nullptr}, // option d needs no split
        {"REC_PoklDenikInsert2", 2, "REC_PoklDenikInsert2, REC_DPH_DeleniPobytu"},
        {nullptr, 3, "REC_PoklDenikInsert2"},
    };
    UpdateContext context{*runner_, *runLog_, view};
    for (const Case& c : cases) {
        if (c.drop)
            exec(QString("drop procedure %1").arg(c.drop));
        exec("delete from CALLS");
        view.option = c.option;
        view.events.clear();
        QFile::remove(logPath());
        const int failedBefore = runner_->failedStatements();
        runStayingGuestsAlone(context, groups);
        // The option index becomes its letter, so 2 gives "volba c".
        const QString option = QString("     volba %1   | ").arg(QChar('a' + c.option));
        if (!c.missing) {
            // With nothing missing, the charge uses the default desk 1 and no failure is counted.
            EXPECT_EQ(calls(), "charge 42 1, close 42");
            EXPECT_EQ(runner_->failedStatements(), failedBefore);
            continue;
        }
        // A missing procedure is reported before any group is selected: after the option line
        // comes one line naming what is missing, and then the END line.
        EXPECT_EQ(log(), QStringList({"START KROK 7   | ", option,
                                      QString("KROK 7         | Na serveru chybi procedury %1, "
                                              "ktere instaluje krok 6 uplne aktualizace; krok 7 "
                                              "nic neodeslal.")
                                          .arg(c.missing),
                                      "END KROK 7     | "}))
            << c.missing;
        EXPECT_TRUE(view.events.contains(QString("step 7 needs %1").arg(c.missing)))
            << view.events.join('\n').toStdString();
        // The missing procedures count as one failed statement, and nothing is called.
        EXPECT_EQ(runner_->failedStatements(), failedBefore + 1);
        EXPECT_EQ(calls(), "") << c.missing;
        EXPECT_FALSE(groups.isOpen());
    }
}

// A group stopped inside the alone run still gets its END line. The view reports the run as
// completed with 1 failed statement.
TEST_F(StayingGuestsTest, StepSevenButtonStoppedAtAGroupEndsAsAFailedRun) {
    spanningGroups({42});
    exec("insert into FAILING values (42)");
    view.option = 3;
    QFile::remove(logPath());
    UpdateContext context{*runner_, *runLog_, view};
    ASSERT_NO_THROW(runStayingGuestsAlone(context, groups));
    EXPECT_EQ(log().last(), "END KROK 7     | ");
    EXPECT_EQ(view.events,
              QStringList({"start step 7", "busy",
                           "step 7 stopped at group 42: markování pobytu nevrátilo číslo účtu "
                           "(odpověď „“)",
                           "idle", "done step 7, 1 failed", "end step 7: completed, 1 failed"}));
}

} // namespace

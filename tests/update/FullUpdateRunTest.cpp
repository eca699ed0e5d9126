/*
 * Runs the whole update against the hotel schema and checks what it leaves behind. It covers the
 * rows each rate statement changes, the rate rows it adds, the log's labels in order, the scripts
 * step 6 sends, what the view is told, and how an interrupt stops the run. Every test goes through
 * the fixture's run(). run() builds a new cursor, context and FullUpdateRun each time, so calling
 * it twice runs the whole update twice on the same database. Tests that read the log closely
 * remove the file first, so only their own run's lines are seen.
 */
#include "update/FullUpdateRun.h"

#include "RecordingView.h"
#include "TestDatabase.h"
#include "db/QueryCursor.h"
#include "process/RunInterrupt.h"
#include "sql/ServerScripts.h"

#include <gtest/gtest.h>

#include <QFile>

#include <csignal>

namespace {

// The condition is never true, so the run always gets a group cursor with no rows.
const char* const Groups = "select distinct CisloSkupiny from rec_mm_rezervace where 1 = 0";

class FullRun : public DatabaseTest {
  protected:
    FullRun() : DatabaseTest(Content::HotelSchema) {}

    void run() {
        QueryCursor groups(db_, Groups);
        UpdateContext context{*runner_, *runLog_, view};
        FullUpdateRun(context, groups).run();
    }
    // When the runner rejects a statement, records a fatal failure with the statement's text. The
    // assertion returns from exec only, so the calling test goes on.
    void exec(const QString& sql) { ASSERT_TRUE(runner_->execute(sql)) << sql.toStdString(); }
    QString value(const QString& sql) { return valueOutside(sql); }

    RecordingView view;
};

// Traced cases. With 14 at id 1 and 20 at id 7, both new rates are missing, so 15 gets id 8 and 21
// gets id 9. With 15 already at id 3, only 21 is added, as id 8, one past the highest. With both
// present nothing is added, and steps 2 and 2b each log that their rate exists.
TEST_F(FullRun, FbsVatRatesAreAddedOnlyWhenMissing) {
    struct Case {
        QStringList existing; // "id rate"
        QString after;        // id:rate list after the run
        QStringList lines;    // existing-rate lines expected
    };
    const Case cases[] = {
        {{"1 14", "7 20"}, "1:14,7:20,8:15,9:21", {}},
        {{"1 14", "7 20", "3 15"},
         "1:14,3:15,7:20,8:21",
         {"KROK 2         | Sazba 15% jiz existuje."}},
        {{"1 14", "2 15", "3 21"},
         "1:14,2:15,3:21",
         {"KROK 2         | Sazba 15% jiz existuje.", "KROK 2b        | Sazba 21% jiz existuje."}},
    };
    for (const Case& c : cases) {
        exec("delete from fbs_vat");
        for (const QString& row : c.existing)
            exec("insert into fbs_vat (id_vat, vat_rate) values (" + row.section(' ', 0, 0) + ", " +
                 row.section(' ', 1, 1) + ")");
        // Removing the log before each case keeps the filter below to that case's own lines.
        QFile::remove(logPath());
        run();
        EXPECT_EQ(value("select list(id_vat || ':' || vat_rate, ',') from (select * from fbs_vat "
                        "order by id_vat)"),
                  c.after);
        const QStringList existing = log().filter("jiz existuje");
        EXPECT_EQ(existing, c.lines);
    }
}

// pos_taxes 0 matches neither old rate and stays 0. The cissluz row with typsluzby 1 keeps 14,
// because steps 3 and 3b skip that type.
TEST_F(FullRun, RateStatementsChangeOnlyTheTargetedRows) {
    exec("insert into pos_taxes (id_tax, percentage) values (1, 14)");
    exec("insert into pos_taxes (id_tax, percentage) values (2, 20)");
    exec("insert into pos_taxes (id_tax, percentage) values (3, 0)");
    exec("insert into cissluz (CisloSluzby, dph, typsluzby) values (1, 14, 0)");
    exec("insert into cissluz (CisloSluzby, dph, typsluzby) values (2, 20, 2)");
    exec("insert into cissluz (CisloSluzby, dph, typsluzby) values (3, 14, 1)"); // advance keeps
                                                                                 // its rate
    exec("insert into VLH_KONFIG (Item, HodnotaCZ) values (\"DPHSazba1\", \"14\")");
    exec("insert into VLH_KONFIG (Item, HodnotaCZ) values (\"DPHSazba2\", \"20\")");
    // JinaSazba holds 14, but its Item does not start with DPHSazba, so it keeps 14 and comes last
    // in the Item order.
    exec("insert into VLH_KONFIG (Item, HodnotaCZ) values (\"JinaSazba\", \"14\")");
    // Row 1 ends on 1.1.2013 and moves to 15. Row 2 ends the evening before and keeps 14. Row 3
    // has MarkovanoDo set and keeps 20. Row 4 moves to 21.
    exec("insert into REC_MM_REZDET (ID, CisloRezervace, DatumDO, DPH) values (1, 1, \"1.1.2013\", "
         "14)");
    exec("insert into REC_MM_REZDET (ID, CisloRezervace, DatumDO, DPH) values (2, 1, \"31.12.2012 "
         "23:00\", 14)");
    exec("insert into REC_MM_REZDET (ID, CisloRezervace, DatumDO, DPH, MarkovanoDo) values "
         "(3, 1, \"5.1.2013\", 20, \"2.1.2013\")");
    exec("insert into REC_MM_REZDET (ID, CisloRezervace, DatumDO, DPH) values (4, 1, \"5.1.2013\", "
         "20)");
    run();
    EXPECT_EQ(value("select list(percentage, ',') from (select * from pos_taxes order by id_tax)"),
              "15,21,0");
    EXPECT_EQ(value("select list(dph, ',') from (select * from cissluz order by CisloSluzby)"),
              "15,21,14");
    EXPECT_EQ(value("select list(HodnotaCZ, ',') from (select * from VLH_KONFIG order by Item)"),
              "15,21,14");
    EXPECT_EQ(value("select list(DPH, ',') from (select * from REC_MM_REZDET order by ID)"),
              "15,14,20,21");
}

TEST_F(FullRun, LogReadsAsTheStepsInOrderInAutomaticMode) {
    // Marks the view as unattended, which is what makes the log carry the automatic-mode line
    // after the start label.
    view.nobodyWatching = true;
    run();
    QStringList labels;
    // Statement and engine-error lines are dropped, so only the labels remain, in the order
    // written.
    for (const QString& line : logLines(logPath()))
        if (!line.startsWith("EXEC SQL") && !line.startsWith("SELECT SQL") &&
            !line.startsWith("ENGINE ERROR"))
            labels << line;
    EXPECT_EQ(labels, QStringList({QString(63, '-'), "SPUSTENI AKT.  | ",
                                   "               | Automaticky mod", "KROK 1         | ",
                                   "KROK 1b        | ", "KROK 2         | ", "KROK 2b        | ",
                                   "KROK 3         | ", "KROK 3b        | ", "KROK 4         | ",
                                   "KROK 4b         | ", "KROK 5         | ", "KROK 5b        | ",
                                   "KROK 6         | ", "KROK 7         | ", "     volba a   | ",
                                   "KROK 8         | ", "KONEC          | "}));
    // Pins the 4b label at 18 characters, one more than the other labels, so any change to its
    // padding fails here.
    EXPECT_EQ(QString("KROK 4b         | ").size(), 18);
}

// What the view hears, in the order the operator sees it: both warnings
// before anything is sent, each step's end with the statements of that step
// that failed (a missing table fails both of step 1), the completion notice
// after the last line, and the run's end with all its failures.
TEST_F(FullRun, ViewHearsTheWarningsEachStepWithItsFailuresAndTheEnd) {
    // With 14 already in fbs_vat and pos_taxes dropped, both statements of step 1 fail, and those
    // two are the run's only failures.
    exec("insert into fbs_vat (id_vat, vat_rate) values (1, 14)");
    exec("drop table pos_taxes");
    QFile::remove(logPath());
    QList<int> logLinesAtStepEnd;
    // Fires at each step's end. Storing the log's length there marks where that step's lines stop.
    view.onEvents = [&] { logLinesAtStepEnd << log().size(); };
    run();
    view.onEvents = nullptr;

    QStringList expected = {"start full", "notice CheckPosAccountsClosed",
                            "notice CheckVelmoraShutDown", "total 8", "busy"};
    for (int step = 1; step <= 8; ++step)
        expected << QString("begin step %1").arg(step)
                 << QString("step %1 done, %2 failed").arg(step).arg(step == 1 ? 2 : 0)
                 << QString("progress %1").arg(step);
    expected << "idle"
             << "done full, 2 failed"
             << "end full: completed, 2 failed";
    EXPECT_EQ(view.events, expected);

    // Each step ends right after its own lines: the next line is the next
    // step's label, and after step 8 the closing line.
    const QStringList lines = log();
    ASSERT_EQ(logLinesAtStepEnd.size(), 8);
    for (int step = 1; step <= 8; ++step) {
        // The line at the stored length is the first one written after that step ended.
        const QString next = lines.value(logLinesAtStepEnd[step - 1]);
        EXPECT_TRUE(step < 8 ? next.startsWith(QString("KROK %1 ").arg(step + 1))
                             : next == "KONEC          | ")
            << step << ": " << next.toStdString();
    }
}

TEST_F(FullRun, StepSixSendsTheFiveScriptsWholeInInstallOrderThenTheGrant) {
    run();
    const QStringList lines = logLines(logPath());
    const int step6 = lines.indexOf("KROK 6         | ");
    ASSERT_GE(step6, 0);
    // The five scripts plus the grant must be exactly the six lines right after the label.
    const QStringList sent = lines.mid(step6 + 1, 6);
    ASSERT_EQ(sent.size(), 6);
    const char* const heads[] = {
        "CREATE or ALTER PROCEDURE REC_PoklDenikInsert2",
        "CREATE or ALTER PROCEDURE REC_DPH_DeleniPobytu",
        "CREATE or ALTER PROCEDURE REC_DPH_UzavreniUctu",
        "CREATE OR ALTER PROCEDURE REC_DPH_UZAVRENIVSECHUCTU",
        "CREATE or ALTER TRIGGER REC_CHECKHEAD_DPH_TRIGGER FOR REC_CHECKHEAD",
    };
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(sent[i].startsWith(QString("EXEC SQL       | ") + heads[i]))
            << sent[i].toStdString();
    EXPECT_EQ(sent[5], "EXEC SQL       | execute PROCEDURE VLH_GENERAL_GRANT (\"VLW_APP_ROLE\")");

    // Each script goes out whole, its lines joined by CR LF.
    QFile file(logPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    // Each script must appear entire as one log entry, after the entry separator and ending with
    // the line break.
    for (ServerScript script : InstallOrder) {
        const QString text = serverScriptText(script);
        EXPECT_TRUE(text.endsWith("END")) << serverScriptName(script).toStdString();
        EXPECT_TRUE(written.contains(" | EXEC SQL       | " + text + "\r\n"))
            << serverScriptName(script).toStdString();
    }
}

// A signal is acted on between statements. One that comes while a step's last
// statement is in flight (step 6's grant is the run's last statement of all)
// ends the run right after it: no label of a later step and no KONEC.
TEST_F(FullRun, AnInterruptDuringAStepsLastStatementEndsTheRunAfterIt) {
    // The pos_taxes 20-to-21 statement is step 1's last; the grant is step 6's last and the run's.
    const QString lastOfStep[] = {
        "EXEC SQL       | update pos_taxes set pos_taxes.percentage = 21 where "
        "pos_taxes.percentage = 20",
        "EXEC SQL       | " + applicationRoleGrant(),
    };
    view.nobodyWatching = true;
    for (const QString& last : lastOfStep) {
        SCOPED_TRACE(last.toStdString());
        QFile::remove(logPath());
        // A new interrupt object for each case, attached to the fixture's database.
        RunInterrupt interrupt;
        db_.setRunInterrupt(&interrupt);
        // Requests SIGTERM at the first view event after the watched statement has been logged.
        view.onEvents = [&] {
            if (log().endsWith(last))
                interrupt.request(SIGTERM);
        };
        try {
            run();
            ADD_FAILURE() << "the run went on to its end";
        } catch (const RunInterrupted& interrupted) {
            EXPECT_EQ(interrupted.signal(), SIGTERM);
        }
        // The run must stop right after that statement: it stays the last log line and no KONEC is
        // written.
        EXPECT_EQ(log().last(), last);
        EXPECT_TRUE(log().filter("KONEC").isEmpty());
    }
    // The callback captures the loop's local interrupt, so it is cleared here, and the database is
    // then detached.
    view.onEvents = nullptr;
    db_.setRunInterrupt(nullptr);
}

// The first run turns 14 into 15 and adds 15 and 21 to fbs_vat, giving three rows. The second
// finds no 14 left and both rates present. Both runs share one log, so the two exists lines come
// from the second run alone.
TEST_F(FullRun, SecondRunChangesNothingMore) {
    exec("insert into pos_taxes (id_tax, percentage) values (1, 14)");
    exec("insert into fbs_vat (id_vat, vat_rate) values (1, 14)");
    run();
    run();
    EXPECT_EQ(value("select count(*) from fbs_vat"), "3");
    EXPECT_EQ(value("select percentage from pos_taxes"), "15");
    EXPECT_EQ(log().filter("jiz existuje").size(), 2);
}

} // namespace

// A later run never undoes what step 7 did: on the sample hotel, after a
// first full run with option b, c or d, a full unattended run and step 7
// alone again leave every row of the hotel as the first run left it, and
// the log says what they left out. The database's record of runs has every
// run, how it ended and how many statements it sent; a run stopped by a
// signal and a run killed outright are recorded as such.

#include "RunSupport.h"
#include "TableSnapshot.h"
#include "TestDatabase.h"
#include "db/ReadOnlyQueries.h"
#include "db/StatementRunner.h"
#include "process/RunInterrupt.h"
#include "update/RunRecord.h"
#include "update/StayingGuests.h"
#include "update/UnattendedRun.h"
#include "update/UpdateSession.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QProcess>

#include <chrono>
#include <thread>

#include <csignal>

namespace {

const QString SparedLine = QStringLiteral("KROK 5         | Vynechano ");
const QString Step5 = QStringLiteral("EXEC SQL       | update rec_mm_rezdet set DPH = 15 where "
                                     "MarkovanoDo is null and DPH = 14 and "
                                     "rec_mm_rezdet.datumdo >= \"1.1.2013\"");

QString describeAll(const QList<RowChange>& changes, const TableSnapshot& snapshot) {
    QStringList out;
    for (const RowChange& c : changes.mid(0, 20))
        out << c.describe(snapshot.value(c.table));
    return out.join('\n');
}

// The log's lines from the last one that starts with start on.
QStringList lastRun(const QStringList& lines, const QString& start) {
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines[i].startsWith(start))
            return lines.mid(i);
    return {};
}

int statementLines(const QStringList& lines) {
    return int(std::count_if(lines.cbegin(), lines.cend(), isStatementLine));
}

class Rerun : public DatabaseTest {
  protected:
    Rerun() : DatabaseTest(Content::SampleHotel) {}

    TableSnapshot hotel() { return takeHotelSnapshot(localDatabase(dbPath())); }
    QList<RecordedRun> record() {
        Database reader(localDatabase(dbPath()));
        ReadOnlyQueries queries(reader);
        return readRunRecord(queries);
    }
    void expectUnchanged(const TableSnapshot& first, const char* after) {
        const TableSnapshot now = hotel();
        const QList<RowChange> changes = diffSnapshots(first, now);
        EXPECT_TRUE(changes.isEmpty()) << after << " changed rows of the first run:\n"
                                       << describeAll(changes, now).toStdString();
    }
};

class RerunAfterOption : public Rerun, public ::testing::WithParamInterface<int> {};

TEST_P(RerunAfterOption, LeavesEveryRowOfTheFirstRunAsItWasAndSaysWhatItLeftOut) {
    const int option = GetParam();
    const bool splits = option != StayingGuests::CloseWhole;
    db_.close();
    UpdateSession session(localDatabase(dbPath()), dbPath(), *runLog_);

    // The first run, watched, with the option.
    RecordingView first;
    first.option = option;
    ASSERT_NO_THROW(session.runFullUpdate(first));
    const QStringList firstRun = logLines(logPath());
    ASSERT_EQ(firstRun.last(), "KONEC          | ");
    ASSERT_TRUE(firstRun.filter("ENGINE ERROR").isEmpty()) << firstRun.join('\n').toStdString();
    EXPECT_TRUE(firstRun.filter(SparedLine).isEmpty());
    EXPECT_EQ(firstRun.filter(Step5).size(), 1);
    EXPECT_TRUE(firstRun.contains(Step5));
    const TableSnapshot afterFirst = hotel();
    if (splits) {
        // The fault this guards against: the first parts keep rows at 14
        // that step 5's statement would catch.
        Database reader(localDatabase(dbPath()));
        ReadOnlyQueries queries(reader);
        EXPECT_GT(queries.number("select count(*) from rec_mm_rezdet where MarkovanoDo is null and "
                                 "DPH = 14 and rec_mm_rezdet.datumdo >= \"1.1.2013\""),
                  0);
    }

    // The full run unattended, as the guide advises after a failure.
    RunInterrupt interrupt;
    const UnattendedRun::Result unattended =
        UnattendedRun::run(session, *runLog_, interrupt,
                           [](UpdateSession& s, UpdateView& view) { s.runFullUpdate(view); });
    EXPECT_EQ(unattended.kind, UnattendedRun::Result::Kind::Completed)
        << unattended.message.toStdString();
    expectUnchanged(afterFirst, "the unattended full run");
    const QStringList secondRun = lastRun(logLines(logPath()), "SPUSTENI AKT.");
    ASSERT_FALSE(secondRun.isEmpty());
    const QStringList spared = secondRun.filter(SparedLine);
    if (splits) {
        // What it left out, on a line of its own before the statement that
        // leaves it out.
        // The first parts, and the 2013 parts' copies of the rows group 1009
        // had charged (one at 14 %, one at 20 %).
        ASSERT_EQ(spared.size(), 2) << secondRun.join('\n').toStdString();
        EXPECT_TRUE(spared[0].contains("radku prvnich casti pobytu")) << spared[0].toStdString();
        EXPECT_EQ(spared[1], "KROK 5         | Vynechano 1 radku druhych casti pobytu rozdelenych "
                             "k 31.12.2012, kopii namarkovanych radku: zustavaji v sazbe 14 jako "
                             "jejich zdroj.");
        const qsizetype at = secondRun.indexOf(spared.last());
        EXPECT_TRUE(secondRun.value(at + 1).startsWith(Step5 + " and not exists (select 1 from "
                                                               "REC_MM_REZERVACE P "))
            << secondRun.value(at + 1).toStdString();
        EXPECT_TRUE(secondRun.value(at + 1).contains(" and not exists (select 1 from "
                                                     "REC_MM_REZERVACE S "))
            << secondRun.value(at + 1).toStdString();
        EXPECT_FALSE(secondRun.contains(Step5));
        EXPECT_EQ(
            secondRun.filter("KROK 5b        | Vynechano 1 radku druhych casti pobytu").size(), 1)
            << secondRun.join('\n').toStdString();
    } else {
        EXPECT_TRUE(spared.isEmpty()) << spared.join('\n').toStdString();
    }

    // Step 7 alone again, with the same option.
    RecordingView third;
    third.option = option;
    ASSERT_NO_THROW(session.runStepSeven(third));
    expectUnchanged(afterFirst, "step 7 alone");
    const QStringList thirdRun = lastRun(logLines(logPath()), "START KROK 7");
    EXPECT_EQ(thirdRun.first(), "START KROK 7   | ");
    EXPECT_EQ(thirdRun.value(1), QStringLiteral("     volba %1   | ").arg(QChar('a' + option)));
    EXPECT_EQ(thirdRun.value(2), "END KROK 7     | ") << thirdRun.join('\n').toStdString();

    // The record: the three runs, newest first, each with its statements.
    const QString letter = QString(QChar('a' + option));
    const QList<RecordedRun> runs = record();
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[0].what, "krok 7, volba " + letter);
    EXPECT_EQ(runs[1].what, "uplna aktualizace, volba a");
    EXPECT_EQ(runs[2].what, "uplna aktualizace, volba " + letter);
    const QStringList perRun[] = {thirdRun, secondRun, firstRun};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(runs[i].finished()) << i;
        EXPECT_EQ(runs[i].end, "dokoncen") << i;
        EXPECT_EQ(runs[i].sent, QString::number(statementLines(perRun[i]))) << i;
        EXPECT_EQ(runs[i].failed, "0") << i;
        EXPECT_EQ(runs[i].databaseUser, "SYSDBA") << i;
        EXPECT_FALSE(runs[i].computer.isEmpty()) << i;
        EXPECT_FALSE(runs[i].systemUser.isEmpty()) << i;
        EXPECT_LE(runs[i].started, runs[i].ended) << i;
    }
    EXPECT_GT(runs[0].id.toInt(), runs[1].id.toInt());
}

INSTANTIATE_TEST_SUITE_P(StayingGuestOption, RerunAfterOption,
                         ::testing::Values(int(StayingGuests::Split),
                                           int(StayingGuests::SplitAndClose),
                                           int(StayingGuests::CloseWhole)),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string("option_") + char('a' + info.param);
                         });

// A signal ends the run after the statement in flight: the record says so,
// with what was sent. A run killed outright leaves its start and no end.
TEST_F(Rerun, TheRecordTellsAnInterruptedAndAKilledRunFromAFinishedOne) {
    db_.close();
    {
        RunInterrupt interrupt;
        UpdateSession session(localDatabase(dbPath()), dbPath(), *runLog_, &interrupt);
        RecordingView view;
        view.onEvents = [&] {
            if (stepClosing(view) == 3)
                interrupt.request(SIGINT);
        };
        EXPECT_THROW(session.runFullUpdate(view), RunInterrupted);
    }
    QList<RecordedRun> runs = record();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_TRUE(runs[0].finished());
    EXPECT_EQ(runs[0].end, "prerusen signalem");
    EXPECT_EQ(runs[0].sent, QString::number(statementLines(logLines(logPath()))));
    EXPECT_TRUE(runs[0].displayText().contains(QStringLiteral("přerušen signálem")))
        << runs[0].displayText().toStdString();

    // Killed after step 1.
    QProcess killed;
    killed.start(QStringLiteral(VLH_KILLED_RUN), {dbPath(), dir_.filePath("killed.log")});
    ASSERT_TRUE(killed.waitForReadyRead(60000)) << killed.readAllStandardError().toStdString();
    EXPECT_EQ(killed.readLine().trimmed(), "running");
    ::kill(pid_t(killed.processId()), SIGKILL);
    ASSERT_TRUE(killed.waitForFinished(10000));
    runs = record();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_FALSE(runs[0].finished());
    EXPECT_TRUE(runs[0].end.isEmpty());
    EXPECT_EQ(runs[0].what, "uplna aktualizace");
    EXPECT_TRUE(runs[0].displayText().contains(QStringLiteral("nedokončen")))
        << runs[0].displayText().toStdString();

    // Two signals: the second ends the program at once, in the middle of
    // the run; the record still says that a signal ended it.
    QProcess signalled;
    signalled.start(QStringLiteral(VLH_KILLED_RUN),
                    {dbPath(), dir_.filePath("signalled.log"), QStringLiteral("signals")});
    ASSERT_TRUE(signalled.waitForReadyRead(60000))
        << signalled.readAllStandardError().toStdString();
    EXPECT_EQ(signalled.readLine().trimmed(), "running");
    ::kill(pid_t(signalled.processId()), SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(pid_t(signalled.processId()), SIGINT);
    ASSERT_TRUE(signalled.waitForFinished(20000));
    EXPECT_EQ(signalled.exitCode(), 128 + SIGINT);
    runs = record();
    ASSERT_EQ(runs.size(), 3);
    EXPECT_TRUE(runs[0].finished());
    EXPECT_EQ(runs[0].end, "prerusen signalem");
    EXPECT_TRUE(runs[0].displayText().contains(QStringLiteral("přerušen signálem")))
        << runs[0].displayText().toStdString();
}

// A row that someone wrote with the highest number there is stops no run
// from recording itself (the numbers come from a generator), and the runs
// are listed by their start, not by that number.
TEST_F(Rerun, AForgedRowOfTheHighestNumberStopsNoRunFromRecordingItself) {
    db_.close();
    UpdateSession session(localDatabase(dbPath()), dbPath(), *runLog_);
    RecordingView first;
    ASSERT_NO_THROW(session.runStockUpdate(first));
    {
        Database owner(localDatabase(dbPath()));
        RunLog quiet(dir_.filePath("setup.log"));
        StatementRunner runner(owner, quiet);
        ASSERT_TRUE(runner.execute("insert into VLH_DPH_BEHY (ID, ZACATEK, BEH) values "
                                   "(2147483647, '1.1.2012', 'podvrh')"));
    }
    RecordingView second;
    ASSERT_NO_THROW(session.runStockUpdate(second));
    EXPECT_TRUE(logLines(logPath()).filter(RunRecord::ProblemLabel).isEmpty())
        << logLines(logPath()).join('\n').toStdString();
    const QList<RecordedRun> runs = record();
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[0].what, "sklad a rauty");
    EXPECT_TRUE(runs[0].finished());
    EXPECT_GT(runs[0].id.toLongLong(), runs[1].id.toLongLong());
    EXPECT_EQ(runs[2].what, "podvrh");
}

// A run that reaches its end with a failed statement is no "dokoncen", and
// its end is the time of its KONEC, not of the closing of its last notice.
TEST_F(Rerun, TheRecordTellsARunWithFailedStatementsAndWhenItsWorkEnded) {
    db_.close();
    {
        Database owner(localDatabase(dbPath()));
        RunLog quiet(dir_.filePath("setup.log"));
        StatementRunner runner(owner, quiet);
        ASSERT_TRUE(runner.execute("CREATE TRIGGER T_REFUSED FOR POS_TAXES BEFORE UPDATE AS BEGIN "
                                   "EXCEPTION REC_E_CHYBA 'odmitnuto'; END"));
    }
    UpdateSession session(localDatabase(dbPath()), dbPath(), *runLog_);
    RecordingView view;
    // The operator reads the final notice for five seconds.
    view.onNotice = [&] {
        if (view.events.last().startsWith("done "))
            std::this_thread::sleep_for(std::chrono::seconds(5));
    };
    ASSERT_NO_THROW(session.runFullUpdate(view));
    const QDateTime noticeClosed = QDateTime::currentDateTime();
    const QList<RecordedRun> runs = record();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].end, "dokoncen s chybami");
    const int failed = int(logLines(logPath()).filter("ENGINE ERROR").size());
    EXPECT_GE(failed, 1);
    EXPECT_EQ(runs[0].failed, QString::number(failed));
    EXPECT_TRUE(runs[0].displayText().contains(QStringLiteral("dokončen s chybami")))
        << runs[0].displayText().toStdString();
    const QDateTime started = QDateTime::fromString(runs[0].started.left(19), Qt::ISODate);
    const QDateTime ended = QDateTime::fromString(runs[0].ended.left(19), Qt::ISODate);
    ASSERT_TRUE(started.isValid() && ended.isValid()) << runs[0].ended.toStdString();
    EXPECT_LE(started, ended);
    EXPECT_GE(ended.secsTo(noticeClosed), 4) << "the time the notice stayed open was counted";
}

} // namespace

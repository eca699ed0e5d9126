// The program as a scheduled job or an operator runs it, against a private
// Firebird server: one update at a time per database (a second run gives up
// with exit code 3 and sends nothing; runs started close together through a
// slow network never both insert a rate), interrupts by signal during an
// attach and during a statement, the exit codes of an unattended run, and a
// server that takes the connection and never answers.

#include "DelayingProxy.h"
#include "LockHolder.h"
#include "OnSuiteServer.h"
#include "RunSupport.h"
#include "SilentListener.h"
#include "TableSnapshot.h"
#include "TestDatabase.h"
#include "Workstation.h"

#include "db/FbApi.h"
#include "db/RunLog.h"
#include "db/Statement.h"
#include "text/CzechText.h"
#include "update/RunRecord.h"
#include "update/UpdateLock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>
#include <memory>

namespace {

// The rows step 1 changes, held by another connection's uncommitted update:
// the run's step 1 waits for them until they are released.
class StepOneRowsHeld {
  public:
    explicit StepOneRowsHeld(const ConnectionSettings& settings) : db_(settings) {
        db_.open();
        held_ = db_.startStatementTransaction();
        fb::Statement(
            db_.attachment(), held_.get(),
            QStringLiteral("update pos_taxes set percentage = percentage where percentage = 14"))
            .execute();
    }
    void release() { held_.rollbackQuietly(); }

  private:
    Database db_;
    fb::Transaction held_;
};

// Each test gets its own database on the suite's private server.
class ProgramSafety : public OnSuiteServer<DatabaseTest, ProgramSafety> {
  protected:
    ProgramSafety() : OnSuiteServer(Content::SampleHotel) {}

    // Every row of every table but the update lock's, whose holder row
    // records who ran last and when.
    TableSnapshot snapshot(const QString& path) {
        Database other(serverSettings(path));
        TableSnapshot rows = takeSnapshot(other);
        rows.remove(QLatin1String(UpdateLock::TableName));
        rows.remove(QLatin1String(RunRecord::TableName));
        return rows;
    }
    std::unique_ptr<Workstation> workstation(const QString& name, const QString& connection) {
        auto w = std::make_unique<Workstation>(dir_.filePath(name));
        // A settings file that cannot be written fails the test there.
        w->pointAt(connection, server().password());
        return w;
    }
};

void expectSameRows(const TableSnapshot& expected, const TableSnapshot& actual) {
    for (const RowChange& c : diffSnapshots(expected, actual))
        ADD_FAILURE() << c.describe(actual.value(c.table)).toStdString();
}

TEST_F(ProgramSafety, HeldDatabaseSendsNothingExitsThreeAndAKilledHolderBlocksNobody) {
    LockHolder holder(QStringLiteral(VLH_LOCK_HOLDER));
    QString why;
    ASSERT_TRUE(holder.start(server().connectionString(dbPath()), server().password(), &why))
        << why.toStdString();
    const TableSnapshot before = snapshot(dbPath());

    auto tool = workstation(QStringLiteral("tool"), server().connectionString(dbPath()));
    ASSERT_TRUE(tool->start());
    ASSERT_TRUE(tool->finish());
    EXPECT_EQ(tool->exitCode(), 3);
    const QString pid = QString::number(holder.pid());
    const QString err = tool->standardError();
    EXPECT_TRUE(err.contains(QStringLiteral("Databázi právě aktualizuje jiný běh programu")))
        << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("(PID %1)").arg(pid))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Nic nebylo odesláno."))) << err.toStdString();
    // The holder began today: its start in the one time format of the
    // operator's texts, with the year in four digits, under the locale the
    // test runs in (ctest runs it under C.UTF-8 and under cs_CZ.UTF-8).
    EXPECT_TRUE(err.contains(QStringLiteral("\nod: %1 ").arg(operatorDate(QDate::currentDate()))))
        << err.toStdString();

    const QStringList lines = tool->log();
    ASSERT_EQ(lines.filter(QStringLiteral("ZAMCENO        | ")).size(), 1)
        << lines.join('\n').toStdString();
    const QString held = lines.filter(QStringLiteral("ZAMCENO        | ")).first();
    EXPECT_TRUE(held.contains(QStringLiteral("uzivatel SYSDBA, pocitac "))) << held.toStdString();
    EXPECT_TRUE(held.contains(QStringLiteral("(PID %1)").arg(pid))) << held.toStdString();
    EXPECT_TRUE(held.endsWith(QStringLiteral("Nic nebylo odeslano."))) << held.toStdString();
    for (const QString& line : lines) {
        EXPECT_FALSE(isStatementLine(line)) << line.toStdString();
    }
    EXPECT_TRUE(lines.filter(QStringLiteral("KONEC")).isEmpty());
    expectSameRows(before, snapshot(dbPath()));

    // A holder that began on the night of the change is shown in 2012 (a
    // time formatted by the locale and read back made it 1912), and the run
    // log keeps its regional format.
    ASSERT_EQ(serverExec(dbPath(), QStringLiteral("update %1 set OD = '2012-12-31 22:05:01' "
                                                  "where ID = 2")
                                       .arg(QLatin1String(UpdateLock::TableName))),
              QString());
    QFile::remove(tool->logPath());
    ASSERT_TRUE(tool->start());
    ASSERT_TRUE(tool->finish());
    EXPECT_EQ(tool->exitCode(), 3);
    const QString newYear = tool->standardError();
    EXPECT_TRUE(newYear.contains(QStringLiteral("\nod: 31.12.2012 22:05:01\n")))
        << newYear.toStdString();
    const QString regional =
        RunLog::timeStamp(QDateTime(QDate(2012, 12, 31), QTime(22, 5, 1)), QLocale::system());
    EXPECT_EQ(tool->log().filter(QStringLiteral(", od %1). Nic nebylo").arg(regional)).size(), 1)
        << tool->log().join('\n').toStdString();

    // kill -9: the holder's attachment ends on the server, and its hold
    // with it.
    ASSERT_TRUE(holder.killHard());
    QFile::remove(tool->logPath());
    ASSERT_TRUE(tool->start());
    ASSERT_TRUE(tool->finish());
    EXPECT_EQ(tool->exitCode(), 0) << tool->standardError().toStdString();
    EXPECT_EQ(tool->log().last(), QStringLiteral("KONEC          | "));
    EXPECT_EQ(serverValue(dbPath(),
                          QStringLiteral("select count(*) from pos_taxes where percentage = 14")),
              "0");
}

// What the program has mapped from files: libraries, plugins, font caches.
QString mappedFiles(pid_t pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? QString::fromUtf8(maps.readAll()) : QString();
}

// An unattended run waiting for another run's hold: it has attached once, and
// the hold it waits for goes on that same attachment; it has loaded no window
// system (no platform plugin) and no fonts (fontconfig maps its caches when it
// loads them), and once the other run is gone it goes on to the end.
TEST_F(ProgramSafety, UnattendedRunWaitsOnItsOneAttachmentWithNoWindowSystemLoaded) {
    LockHolder holder(QStringLiteral(VLH_LOCK_HOLDER));
    QString why;
    ASSERT_TRUE(holder.start(server().connectionString(dbPath()), server().password(), &why))
        << why.toStdString();
    auto tool = workstation(QStringLiteral("tool"), server().connectionString(dbPath()));
    ASSERT_TRUE(tool->start());
    const QString attachmentsOfTool =
        QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$REMOTE_PID = %1")
            .arg(tool->pid());
    ASSERT_TRUE(tool->waitFor([&] { return serverValue(attachmentsOfTool) != "0"; },
                              std::chrono::milliseconds(50)))
        << "the run attached while the other run held the database";
    // Past the attach the run only waits for the other run's hold, at most 10 s.
    EXPECT_EQ(serverValue(attachmentsOfTool), "1");
    const QString mapped = mappedFiles(tool->pid());
    ASSERT_TRUE(mapped.contains(QStringLiteral("libfbclient"))) << "the maps were read";
    EXPECT_FALSE(mapped.contains(QStringLiteral("/platforms/libq"))) << mapped.toStdString();
    EXPECT_FALSE(mapped.contains(QStringLiteral("XcbQpa"))) << mapped.toStdString();
    EXPECT_FALSE(mapped.contains(QStringLiteral("fontconfig/"))) << mapped.toStdString();

    ASSERT_TRUE(holder.killHard());
    ASSERT_TRUE(tool->finish());
    EXPECT_EQ(tool->exitCode(), 0) << tool->standardError().toStdString();
    EXPECT_EQ(tool->log().last(), QStringLiteral("KONEC          | "));
    EXPECT_EQ(tool->standardError(), QString()) << "not even Qt's note on XDG_RUNTIME_DIR";
}

TEST_F(ProgramSafety, RunsStartedCloseTogetherOnASlowNetworkLeaveOneRowPerRate) {
    // A hotel with the new 15 % rate but not yet the 21 % one: both runs'
    // step 2 counts no 21 % row, unless one waits for the other.
    auto prepare = [&](const QString& path) {
        EXPECT_TRUE(copyHotelDatabase(path, true));
        EXPECT_EQ(serverExec(path, QStringLiteral("insert into fbs_vat (id_vat, vat_rate, name) "
                                                  "values (5, 15, 'Snížená 2013')")),
                  QString());
    };
    const QString reference = dir_.filePath(QStringLiteral("reference.fdb"));
    prepare(reference);
    {
        auto clean = workstation(QStringLiteral("clean"), server().connectionString(reference));
        ASSERT_TRUE(clean->start());
        ASSERT_TRUE(clean->finish());
        ASSERT_EQ(clean->exitCode(), 0);
    }
    const TableSnapshot expected = snapshot(reference);
    ASSERT_EQ(
        serverValue(reference, QStringLiteral("select count(*) from fbs_vat where vat_rate = 21")),
        "1");

    DelayingProxy proxy(server().port(), std::chrono::milliseconds(3));
    ASSERT_GT(proxy.port(), 0);
    for (const int offsetMs : {0, 20, 60, 150, 300, 500, 800}) {
        SCOPED_TRACE(offsetMs);
        const QString path = dir_.filePath(QStringLiteral("race%1.fdb").arg(offsetMs));
        prepare(path);
        const QString through = QStringLiteral("127.0.0.1/%1:%2").arg(proxy.port()).arg(path);
        auto first = workstation(QStringLiteral("first%1").arg(offsetMs), through);
        auto second = workstation(QStringLiteral("second%1").arg(offsetMs), through);
        ASSERT_TRUE(first->start());
        QThread::msleep(static_cast<unsigned long>(offsetMs));
        ASSERT_TRUE(second->start());
        ASSERT_TRUE(first->finish());
        ASSERT_TRUE(second->finish());
        // The second waits for the first and then finds both rates there;
        // should the first take longer than the wait, the second gives up.
        EXPECT_EQ(first->exitCode(), 0) << first->standardError().toStdString();
        EXPECT_TRUE(second->exitCode() == 0 || second->exitCode() == 3)
            << second->exitCode() << second->standardError().toStdString();

        EXPECT_EQ(
            serverValue(path, QStringLiteral("select count(*) from fbs_vat where vat_rate = 21")),
            "1");
        EXPECT_EQ(
            serverValue(path, QStringLiteral("select count(*) from fbs_vat where vat_rate = 15")),
            "1");
        expectSameRows(expected, snapshot(path));
    }
}

TEST_F(ProgramSafety, SignalWhileAttachingEndsTheProgramAtOnce) {
    for (const int number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(number);
        SilentListener listener;
        ASSERT_GT(listener.port(), 0);
        auto tool = workstation(QStringLiteral("attach%1").arg(number),
                                QStringLiteral("127.0.0.1/%1:/hotel.fdb").arg(listener.port()));
        ASSERT_TRUE(tool->start());
        ASSERT_TRUE(tool->waitFor([&] { return listener.accepted() > 0; }))
            << "the program never reached the server";
        tool->signal(number);
        ASSERT_TRUE(tool->finish());
        EXPECT_TRUE(tool->endedNormally());
        EXPECT_EQ(tool->exitCode(), 128 + number);
        const QStringList lines = tool->log();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().startsWith(
            QStringLiteral("PRERUSENO      | %1 (%2): program ukoncen pri cekani")
                .arg(number == SIGTERM ? "SIGTERM" : "SIGINT")
                .arg(number)))
            << lines.last().toStdString();
        EXPECT_TRUE(lines.filter(QStringLiteral("KONEC")).isEmpty());
        // Standard error, all a scheduler keeps, says why the run ended.
        const QString err = tool->standardError();
        EXPECT_TRUE(err.contains(QStringLiteral("vlhdph2013: běh ukončen signálem %1 (%2) při "
                                                "čekání na databázi")
                                     .arg(number == SIGTERM ? "SIGTERM" : "SIGINT")
                                     .arg(number)))
            << err.toStdString();
    }
}

TEST_F(ProgramSafety, SignalDuringAStatementLetsItFinishAndSendsNoMore) {
    for (const int number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(number);
        const QString path = dir_.filePath(QStringLiteral("signal%1.fdb").arg(number));
        ASSERT_TRUE(copyHotelDatabase(path, true));
        // Step 1's statement waits for the held rows while the signal comes.
        StepOneRowsHeld held(serverSettings(path));

        auto tool =
            workstation(QStringLiteral("statement%1").arg(number), server().connectionString(path));
        ASSERT_TRUE(tool->start());
        const QString step1 =
            QStringLiteral("EXEC SQL       | update pos_taxes set pos_taxes.percentage = 15 where "
                           "pos_taxes.percentage = 14");
        ASSERT_TRUE(tool->waitFor([&] { return tool->log().contains(step1); }));
        tool->signal(number);
        ASSERT_TRUE(tool->waitFor([&] { return tool->signalTaken(number); }));
        QThread::msleep(200); // the watcher sets the flag right after taking it
        held.release();
        ASSERT_TRUE(tool->finish());
        const QString err = tool->standardError();
        EXPECT_EQ(tool->exitCode(), 128 + number) << err.toStdString();
        // Standard error, all a scheduler keeps, says why the run ended.
        EXPECT_TRUE(err.contains(QStringLiteral("vlhdph2013: běh ukončen signálem %1 (%2) po "
                                                "dokončení rozpracovaného příkazu; další "
                                                "příkazy nebyly odeslány.")
                                     .arg(number == SIGTERM ? "SIGTERM" : "SIGINT")
                                     .arg(number)))
            << err.toStdString();

        // Step 1's statement was the last one sent; the run may have written
        // the next step's label before it stopped.
        const QStringList lines = tool->log();
        const qsizetype sent = lines.indexOf(step1);
        ASSERT_GE(sent, 0);
        for (qsizetype i = sent + 1; i < lines.size(); ++i) {
            EXPECT_FALSE(isStatementLine(lines[i]) || isErrorLine(lines[i]))
                << lines[i].toStdString();
        }
        EXPECT_TRUE(lines.last().startsWith(
            QStringLiteral("PRERUSENO      | %1 (%2): beh ukoncen po dokonceni")
                .arg(number == SIGTERM ? "SIGTERM" : "SIGINT")
                .arg(number)))
            << lines.last().toStdString();
        // The statement in flight went through on a live connection (the
        // client library did not shut it down); the next one was not sent.
        EXPECT_EQ(serverValue(
                      path, QStringLiteral("select count(*) from pos_taxes where percentage = 14")),
                  "0");
        EXPECT_NE(serverValue(
                      path, QStringLiteral("select count(*) from pos_taxes where percentage = 20")),
                  "0");
    }
}

TEST_F(ProgramSafety, SecondSignalEndsAtOnceAndTheServerUndoesTheStatementInFlight) {
    StepOneRowsHeld held(serverSettings());
    auto tool = workstation(QStringLiteral("tool"), server().connectionString(dbPath()));
    ASSERT_TRUE(tool->start());
    ASSERT_TRUE(tool->waitFor(
        [&] { return !tool->log().filter(QStringLiteral("update pos_taxes")).isEmpty(); }));
    tool->signal(SIGTERM);
    ASSERT_TRUE(tool->waitFor([&] { return tool->signalTaken(SIGTERM); }));
    tool->signal(SIGTERM);
    ASSERT_TRUE(tool->finish());
    EXPECT_EQ(tool->exitCode(), 128 + SIGTERM);
    EXPECT_TRUE(tool->log().last().startsWith(
        QStringLiteral("PRERUSENO      | SIGTERM (15): druhy signal")))
        << tool->log().last().toStdString();
    const QString err = tool->standardError();
    EXPECT_TRUE(err.contains(
        QStringLiteral("vlhdph2013: běh ukončen signálem SIGTERM (15) okamžitě (druhý signál)")))
        << err.toStdString();
    held.release();
    EXPECT_NE(serverValue(dbPath(),
                          QStringLiteral("select count(*) from pos_taxes where percentage = 14")),
              "0");
}

TEST_F(ProgramSafety, ExitCodeTwoWhenNoStatementReachedTheServerWithTheReasonOnStandardError) {
    const QString connection = server().connectionString(dbPath());
    // As a scheduled task starts it: no login session, no runtime folder.
    qunsetenv("XDG_RUNTIME_DIR");
    auto tool = workstation(QStringLiteral("tool"), connection);
    server().stop();
    ASSERT_TRUE(tool->start());
    ASSERT_TRUE(tool->finish());
    EXPECT_EQ(tool->exitCode(), 2);
    const QStringList lines = tool->log();
    EXPECT_GT(lines.filter(QStringLiteral("ENGINE ERROR   | ")).size(), 10);
    EXPECT_EQ(lines.last(), QStringLiteral("KONEC          | "));
    // One line, the program's own: which alias and where it points, the
    // reason once, and where the details are; no count of failed statements.
    const QStringList err = tool->standardError().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(err.size(), 1) << err.join('\n').toStdString();
    const QString message = err.first();
    EXPECT_TRUE(message.startsWith(QStringLiteral("vlhdph2013: nepodařilo se připojit k databázi "
                                                  "VLH (") +
                                   connection + QStringLiteral("), žádný příkaz nebyl proveden. ")))
        << message.toStdString();
    EXPECT_EQ(message.count(QStringLiteral("Unable to complete network request")), 1)
        << message.toStdString();
    // What to do next, in Czech, before Firebird's English reason.
    EXPECT_LT(message.indexOf(QStringLiteral("Ověřte, že server databáze běží")),
              message.indexOf(QStringLiteral("Firebird: Unable to complete network request")))
        << message.toStdString();
    EXPECT_GE(message.indexOf(QStringLiteral("Ověřte, že server databáze běží")), 0);
    EXPECT_TRUE(message.endsWith(QStringLiteral(". Podrobnosti jsou v souboru VLHDPH2013.log.")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("selhal"))) << message.toStdString();

    // With a directory in the log's place the log holds nothing, and the
    // line does not send the reader there.
    auto unlogged = workstation(QStringLiteral("unlogged"), connection);
    ASSERT_TRUE(QDir().mkdir(unlogged->logPath()));
    ASSERT_TRUE(unlogged->start());
    ASSERT_TRUE(unlogged->finish());
    EXPECT_EQ(unlogged->exitCode(), 2);
    const QString unloggedMessage = unlogged->standardError().trimmed();
    EXPECT_TRUE(unloggedMessage.startsWith(
        QStringLiteral("vlhdph2013: nepodařilo se připojit k databázi VLH (")))
        << unloggedMessage.toStdString();
    EXPECT_TRUE(unloggedMessage.endsWith(
        QStringLiteral(". Do souboru VLHDPH2013.log se nepodařilo zapsat všechny řádky, "
                       "podrobnosti v něm mohou chybět.")))
        << unloggedMessage.toStdString();
}

TEST_F(ProgramSafety, SilentServerBoundsTheWholeRunWithALineSayingTheAttachTimedOut) {
    SilentListener listener;
    ASSERT_GT(listener.port(), 0);
    auto tool = workstation(QStringLiteral("tool"),
                            QStringLiteral("127.0.0.1/%1:/hotel.fdb").arg(listener.port()));
    ASSERT_TRUE(tool->start());
    ASSERT_TRUE(tool->finish());
    EXPECT_EQ(tool->exitCode(), 2);
    const QStringList lines = tool->log();
    EXPECT_EQ(lines.last(), QStringLiteral("KONEC          | "));
    EXPECT_GT(expectAnErrorAfterEachStatement(lines, QStringLiteral("timed out")), 10);
    // The attach that timed out was the start-up's, which writes no line:
    // the statements' lines say what it waited for.
    EXPECT_FALSE(lines.filter(QStringLiteral("no answer within 15 s")).isEmpty())
        << lines.join('\n').toStdString();
    // The bound: one attach waited out the connect time-out; after it the
    // run did not try again.
    EXPECT_EQ(listener.accepted(), 1u);
}

} // namespace

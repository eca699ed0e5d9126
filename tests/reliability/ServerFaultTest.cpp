// A real Firebird server that stops in the middle of a run and comes back, a
// server that takes the TCP connection and never answers, and a login that
// the server refuses.

#include "OnSuiteServer.h"
#include "RunSupport.h"
#include "SilentListener.h"
#include "TestDatabase.h"
#include "Workstation.h"
#include "db/QueryCursor.h"
#include "update/FullUpdateRun.h"
#include "update/StayingGuestStatements.h"
#include "update/StayingGuests.h"

#include "db/EngineError.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <signal.h>

#include <chrono>
#include <memory>
#include <utility>

namespace {

// Each test gets its own copy of the sample hotel on the suite's private
// server, and the test's connection reaches it through the server.
class ServerFaults : public OnSuiteServer<SampleHotelRun, ServerFaults> {
  protected:
    void setUpOnServer() override {
        db_.setSettings(serverSettings());
        db_.setLockTimeoutSeconds(2);
    }
    void TearDown() override { db_.close(); }
};

// The messages between the line "from" and the line "to" (both excluded).
QStringList between(const QStringList& lines, const QString& from, const QString& to) {
    const qsizetype a = lines.indexOf(from);
    const qsizetype b = lines.indexOf(to);
    if (a < 0 || b < a)
        return {};
    return lines.mid(a + 1, b - a - 1);
}

TEST_F(ServerFaults, ServerGoneForStepsThreeAndFourIsAttachedAgainForTheRest) {
    struct Case {
        const char* name;
        bool crash;
    };
    bool first = true;
    for (const Case c : {Case{"graceful stop", false}, Case{"killed", true}}) {
        SCOPED_TRACE(c.name);
        if (!std::exchange(first, false)) {
            // A fresh hotel for each further case.
            db_.close();
            server().stop();
            ASSERT_TRUE(copyHotelDatabase(dbPath(), true));
            QString why;
            ASSERT_TRUE(server().start(&why)) << why.toStdString();
            QFile::remove(logPath());
            view.events.clear();
        }
        const int staying = serverValue(StayingGuestStatements::groupCountQuery()).toInt();
        ASSERT_GE(staying, 1);
        view.option = StayingGuests::Split;
        QString restartError;
        view.onEvents = [&] {
            const int step = stepClosing(view);
            if (step == 2 && server().running())
                server().stop(c.crash);
            if (step == 4 && !server().running())
                server().start(&restartError);
        };
        QElapsedTimer timer;
        timer.start();
        ASSERT_NO_THROW(runFull());
        view.onEvents = nullptr;
        ASSERT_TRUE(restartError.isEmpty()) << restartError.toStdString();
        EXPECT_LT(timer.elapsed(), 120000) << "the run must not hang on a server that went away";

        const QStringList lines = logLines(logPath());
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.last(), "KONEC          | ");
        // Down: every statement of steps 3 and 4 has its engine error line.
        const QStringList down = between(lines, "KROK 3         | ", "KROK 5         | ");
        EXPECT_EQ(expectAnErrorAfterEachStatement(down), 4);
        // Up: no engine error before the stop nor after the restart.
        for (const QStringList& part : {between(lines, QString(63, '-'), "KROK 3         | "),
                                        between(lines, "KROK 5         | ", "KONEC          | ")})
            for (const QString& line : part) {
                EXPECT_FALSE(isErrorLine(line)) << line.toStdString();
            }
        EXPECT_TRUE(db_.connected());

        // On the server: steps 1 and 2 went through before the stop, 3 and 4
        // did not, 6 and 7 did after the restart.
        EXPECT_EQ(serverValue("select count(*) from pos_taxes where percentage in (14, 20)"), "0");
        EXPECT_EQ(serverValue("select count(*) from fbs_vat where vat_rate in (15, 21)"), "2");
        EXPECT_NE(
            serverValue("select count(*) from cissluz where dph in (14, 20) and typsluzby <> 1"),
            "0");
        EXPECT_NE(
            serverValue(
                "select count(*) from VLH_KONFIG where Item like 'DPHSazba%' and HodnotaCZ in "
                "('14', '20')"),
            "0");
        EXPECT_EQ(serverValue("select count(*) from rdb$triggers where rdb$trigger_name = "
                              "'REC_CHECKHEAD_DPH_TRIGGER'"),
                  "1");
        EXPECT_EQ(serverValue(StayingGuestStatements::groupCountQuery()), "0");
        EXPECT_EQ(lines.filter("EXEC SQL       | execute procedure REC_DPH_DeleniPobytu(").size(),
                  staying);
    }
}

TEST_F(ServerFaults, ServerGoneAtTheGroupQueryEndsTheRunAndStepSevenAloneResumesOnceItIsBack) {
    view.option = StayingGuests::Split;
    view.onEvents = [&] {
        if (stepClosing(view) == 6 && server().running())
            server().stop();
    };
    // The group query is opened outside the statement runner: its failure
    // stops step 7 with a line of its own, and the run ends as a failed run.
    EXPECT_NO_THROW(runFull());
    view.onEvents = nullptr;
    QStringList lines = logLines(logPath());
    const qsizetype stepSeven = lines.indexOf("KROK 7         | ");
    ASSERT_GE(stepSeven, 0);
    EXPECT_EQ(lines.value(stepSeven + 1), "     volba b   | ");
    EXPECT_TRUE(lines.value(stepSeven + 2)
                    .startsWith("KROK 7         | Krok 7 zastaven, dotaz na skupiny ubytovane pres "
                                "31.12.2012 selhal: "))
        << lines.value(stepSeven + 2).toStdString();
    EXPECT_EQ(lines.filter("execute procedure REC_DPH_DeleniPobytu(").size(), 0);
    EXPECT_FALSE(view.events.filter(QRegularExpression("^end ")).isEmpty());
    EXPECT_FALSE(groups.isOpen());

    QString why;
    ASSERT_TRUE(server().start(&why)) << why.toStdString();
    QFile::remove(logPath());
    ASSERT_NO_THROW(runStayingGuestsAlone(context(), groups));
    lines = logLines(logPath());
    EXPECT_EQ(lines.last(), "END KROK 7     | ");
    EXPECT_TRUE(lines.filter("ENGINE ERROR").isEmpty())
        << lines.filter("ENGINE ERROR").join('\n').toStdString();
    EXPECT_FALSE(lines.filter("REC_DPH_DeleniPobytu").isEmpty());
}

TEST(SilentServer, AttachGivesUpAfterTheConnectTimeoutAndTheNextStatementFailsWithoutAttaching) {
    SilentListener listener;
    ASSERT_GT(listener.port(), 0);
    QTemporaryDir dir;
    Database db;
    db.setSettings(localDatabase(QStringLiteral("127.0.0.1/%1:/hotel.fdb").arg(listener.port())));
    db.setConnectTimeoutSeconds(2);
    RunLog log(dir.filePath("VLHDPH2013.log"));
    StatementRunner runner(db, log);

    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(runner.execute("update pos_taxes set percentage = 15 where percentage = 14"));
    EXPECT_EQ(runner.selectValue("select count(*) from fbs_vat"), std::nullopt);
    EXPECT_LT(timer.elapsed(), 60000) << "an unanswered attach must give up by itself";
    EXPECT_GE(listener.accepted(), 1u) << "the client never reached the listener";
    // The second statement came within the quiet time after the time-out:
    // it tried no attach of its own.
    EXPECT_EQ(listener.accepted(), 1u);

    const QStringList lines = logMessages(log.path());
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    EXPECT_TRUE(isStatementLine(lines[0]));
    EXPECT_TRUE(isErrorLine(lines[1])) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains("attach timed out: no answer within 2 s"))
        << lines[1].toStdString();
    EXPECT_TRUE(isStatementLine(lines[2]));
    EXPECT_TRUE(isErrorLine(lines[3])) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].contains("attach not attempted: the last attach timed out "))
        << lines[3].toStdString();
    EXPECT_FALSE(db.connected());
}

TEST(SilentServer, ProgramBoundsTheAttachByDefault) {
    // The connection the program makes: the attach must be bounded without
    // anyone setting a time-out.
    SilentListener listener;
    ASSERT_GT(listener.port(), 0);
    Database db;
    db.setSettings(localDatabase(QStringLiteral("127.0.0.1/%1:/hotel.fdb").arg(listener.port())));
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(db.open(), EngineError);
    EXPECT_LT(timer.elapsed(), 120000);
}

// The program itself, as an operator's scheduled job runs it.
class ProgramOnServer : public ServerFaults {
  protected:
    void setUpOnServer() override {
        ServerFaults::setUpOnServer();
        db_.close();
        tool_ = std::make_unique<Workstation>(dir_.filePath(QStringLiteral("tool")));
        ASSERT_TRUE(tool_->installed());
    }

    std::unique_ptr<Workstation> tool_;
};

TEST_F(ProgramOnServer, ServerStoppedAndStartedDuringTheRunReachesItsEndWithExitCodeTwo) {
    ASSERT_TRUE(tool_->pointAt(server().connectionString(dbPath()), server().password()));

    // The program is held (SIGSTOP) while the server is stopped or started,
    // so that the fault lands where the log says it is; it is looked at
    // often, so that it gets no further than it must before it is held.
    const std::chrono::microseconds often(500);
    ASSERT_TRUE(tool_->start());

    ASSERT_TRUE(tool_->waitFor([&] { return tool_->log().contains("KROK 1         | "); }, often))
        << "the run did not reach step 1";
    tool_->signal(SIGSTOP);
    server().stop(true);
    tool_->signal(SIGCONT);

    ASSERT_TRUE(
        tool_->waitFor([&] { return !tool_->log().filter("ENGINE ERROR   | ").isEmpty(); }, often))
        << "no statement failed while the server was down";
    tool_->signal(SIGSTOP);
    const qsizetype restartedAt = tool_->log().size();
    QString why;
    const bool restarted = server().start(&why);
    tool_->signal(SIGCONT);
    ASSERT_TRUE(restarted) << why.toStdString();

    ASSERT_TRUE(tool_->finish()) << "the program did not end";
    EXPECT_TRUE(tool_->endedNormally());
    // The run reached its end; the statements sent while the server was
    // down failed, and standard error counts them: the run did connect.
    const QString err = tool_->standardError();
    EXPECT_EQ(tool_->exitCode(), 2) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("aktualizace doběhla, ale "))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("nepodařilo se připojit"))) << err.toStdString();

    const QStringList lines = tool_->log();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), "KONEC          | ");
    // Only the statement under way when the server came back may still
    // fail; every later one reaches the restarted server. That statement
    // may have been logged already (its error line comes first), or it
    // failed to attach while the server was down and its line comes first.
    qsizetype firstChecked = restartedAt + 1;
    if (restartedAt < lines.size() && isStatementLine(lines[restartedAt]))
        ++firstChecked;
    int later = 0;
    for (qsizetype i = firstChecked; i < lines.size(); ++i) {
        EXPECT_FALSE(isErrorLine(lines[i])) << i << ": " << lines[i].toStdString();
        later += isStatementLine(lines[i]) ? 1 : 0;
    }
    EXPECT_GT(later, 0) << "the run ended before the server was back: "
                        << lines.join('\n').toStdString();
}

TEST_F(ProgramOnServer, RefusedLoginShowsThePasswordNowhere) {
    const QByteArray password = "Zz9-NotTheRightOne-5108";
    ASSERT_TRUE(tool_->writeFile(QStringLiteral("DPH.ini"),
                                 "[Params]\r\nAlias=Hotel\r\nUser=SYSDBA\r\nPassword=" + password +
                                     "\r\n"));
    ASSERT_TRUE(tool_->writeFile(QStringLiteral("aliases.conf"),
                                 "Hotel = " + server().connectionString(dbPath()).toUtf8() + "\n"));
    ASSERT_TRUE(tool_->start());
    ASSERT_TRUE(tool_->finish());
    EXPECT_EQ(tool_->exitCode(), 2);
    const QByteArray err = tool_->standardError().toUtf8();
    const QByteArray out = tool_->standardOutput();
    QFile f(tool_->logPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray log = f.readAll();

    // The settings box went to standard error, masked; the login failed for
    // every statement, with the server's message.
    EXPECT_TRUE(err.contains("AliasName = Hotel")) << err.toStdString();
    EXPECT_TRUE(err.contains("Password = ********")) << err.toStdString();
    EXPECT_TRUE(log.contains("ENGINE ERROR   | ")) << log.toStdString();
    EXPECT_TRUE(log.contains("password"))
        << "the refusal should name the login: " << log.left(2000).toStdString();
    for (const QByteArray& where : {err, out, log}) {
        EXPECT_FALSE(where.contains(password));
    }
    // Nor any longer piece of it.
    EXPECT_FALSE(log.contains(password.left(8)));
}

} // namespace

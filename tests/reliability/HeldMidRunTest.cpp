// A run whose server went away and came back while another run took the
// database: the run stops at its next statement, sends nothing more, says so
// in the log and gives the window's buttons back.

#include "LockHolder.h"
#include "OnSuiteServer.h"
#include "RunSupport.h"
#include "TestDatabase.h"

#include "RecordingView.h"
#include "db/RunLog.h"
#include "update/RateUpdates.h"
#include "update/RunOutcome.h"
#include "update/UpdateSession.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

class HeldMidRun : public OnSuiteServer<DatabaseTest, HeldMidRun> {
  protected:
    HeldMidRun() : OnSuiteServer(Content::SampleHotel) {}
    LockHolder holder_{QStringLiteral(VLH_LOCK_HOLDER)};
};

TEST_F(HeldMidRun, AnotherRunThatTookTheDatabaseDuringARestartStopsThisOne) {
    db_.close();
    const ConnectionSettings settings = serverSettings();
    RunLog log(logPath());
    UpdateSession session(settings, settings.alias, log);
    session.database().setLockTimeoutSeconds(2);
    ASSERT_TRUE(session.connect());

    RecordingView view;
    QString restartError;
    bool holderStarted = false;
    QString holderError;
    view.onEvents = [&] {
        const int step = stepClosing(view);
        if (step == 2 && server().running())
            server().stop();
        if (step == 4 && !server().running()) {
            if (!server().start(&restartError))
                return;
            // The other run, on another workstation, takes the database
            // while this one still has no connection.
            holderStarted = holder_.start(server().connectionString(dbPath()), server().password(),
                                          &holderError);
        }
    };
    EXPECT_THROW(session.runFullUpdate(view), DatabaseHeldElsewhere);
    view.onEvents = nullptr;
    ASSERT_TRUE(restartError.isEmpty()) << restartError.toStdString();
    ASSERT_TRUE(holderStarted) << holderError.toStdString();

    const QStringList lines = logMessages(logPath());
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(
        lines.last().startsWith(QStringLiteral("ZAMCENO        | ")) &&
        lines.last().endsWith(QStringLiteral("Beh zastaven, dalsi prikazy nebyly odeslany.")))
        << lines.last().toStdString();
    // The statement the hold stopped was never sent, so it has no line.
    EXPECT_FALSE(isStatementLine(lines[lines.size() - 2])) << lines[lines.size() - 2].toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("KONEC")).isEmpty());
    // Step 5 did not run: the rows its statements change keep their old rates.
    for (const StepRateUpdate& s : stepRateUpdates()) {
        if (s.step == 5) {
            EXPECT_NE(serverValue(s.update.countStatement()), "0")
                << s.update.statement().toStdString();
        }
    }

    // The view hears that the run stopped for the other one, after its busy
    // indicator went off, with the statements that failed while the server
    // was down.
    const qsizetype stopped = view.events.lastIndexOf(QStringLiteral("idle"));
    ASSERT_GE(stopped, 0) << view.events.join(' ').toStdString();
    const QStringList after = view.events.mid(stopped + 1);
    ASSERT_EQ(after.size(), 1) << view.events.join(' ').toStdString();
    EXPECT_EQ(after[0], QString("end full: held elsewhere, %1 failed")
                            .arg(lines.filter(QRegularExpression("^ENGINE ERROR")).size()));
}

} // namespace

// Before a watched run's first statement the session looks at who else is
// attached to the database and asks the view what to do; against a private
// server, with another client attached through it.

#include "OnSuiteServer.h"
#include "RecordingView.h"
#include "ServerQueries.h"
#include "TableSnapshot.h"
#include "TestDatabase.h"

#include "update/OtherAttachmentsCheck.h"
#include "update/StayingGuests.h"
#include "update/UpdateSession.h"

#include "sql/ServerScripts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <memory>

namespace {

using Choice = UpdateView::OthersAttachedChoice;
using RunKind = UpdateView::Run;

struct RunCase {
    const char* name;
    RunKind run;
    int option;
    // The run's log lines before the cancel line.
    QStringList opening;
};

class OtherAttachmentsOnServer : public OnSuiteServer<DatabaseTest, OtherAttachmentsOnServer>,
                                 public ::testing::WithParamInterface<RunCase> {
  protected:
    OtherAttachmentsOnServer() : OnSuiteServer(Content::SampleHotel) {}
    void setUpOnServer() override {
        const ConnectionSettings settings = serverSettings();
        session_ = std::make_unique<UpdateSession>(settings, settings.alias, *runLog_);
        ASSERT_TRUE(session_->connect());
    }
    // Another client attached through the server: the hotel application
    // left open on another computer.
    void attachOtherClient() {
        other_ = std::make_unique<Database>(serverSettings());
        ASSERT_NO_THROW(other_->open());
        otherId_ = attachmentIdOf(*other_).value_or(-1);
        ASSERT_GT(otherId_, 0);
    }
    void start(RunKind run) {
        switch (run) {
        case RunKind::Full:
            session_->runFullUpdate(view_);
            return;
        case RunKind::StayingGuestsAlone:
            session_->runStepSeven(view_);
            return;
        case RunKind::StockAndBanquets:
            session_->runStockUpdate(view_);
            return;
        }
    }

    RecordingView view_;
    std::unique_ptr<UpdateSession> session_;
    std::unique_ptr<Database> other_;
    qint64 otherId_ = 0;
};

TEST_P(OtherAttachmentsOnServer, CancelSendsNothingAndLogsOneLine) {
    const RunCase& c = GetParam();
    // Step 7 alone sends nothing before step 6 has installed what it calls:
    // installed here as step 6 sends them, so that its look is the one tested.
    if (c.run == RunKind::StayingGuestsAlone) {
        for (ServerScript script : InstallOrder) {
            ASSERT_EQ(serverExec(dbPath(), serverScriptText(script)), QString())
                << serverScriptName(script).toStdString();
        }
    }
    attachOtherClient();
    view_.option = c.option;
    QList<OtherAttachment> listed;
    view_.onOthersAttached = [&](const QList<OtherAttachment>& others) {
        listed = others;
        return Choice::Cancel;
    };
    const TableSnapshot before = takeHotelSnapshot(serverSettings());

    ASSERT_NO_THROW(start(c.run));

    // Only the other client is listed, not the session's one attachment,
    // which carries the statements and the hold (same user, same process).
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].user, "SYSDBA");
    EXPECT_EQ(listed[0].process, QFileInfo("/proc/self/exe").canonicalFilePath());
    EXPECT_NE(attachmentIdOf(session_->database()), std::optional<qint64>(otherId_));

    EXPECT_EQ(view_.events.count("others attached: 1"), 1);
    EXPECT_EQ(view_.events.last(), QString("end %1: cancelled, 0 failed").arg(view_.name(c.run)));
    EXPECT_FALSE(view_.events.join('\n').contains("done ")) << "no completion or failure notice";
    EXPECT_EQ(log(), c.opening + QStringList{OtherAttachmentsCheck::CancelledLogLine});
    EXPECT_TRUE(OtherAttachmentsCheck::CancelledLogLine.startsWith("ZRUSENO        | "));
    EXPECT_EQ(OtherAttachmentsCheck::CancelledLogLine.toLatin1(),
              OtherAttachmentsCheck::CancelledLogLine.toUtf8())
        << "the log's texts have no diacritics";
    EXPECT_TRUE(diffSnapshots(before, takeHotelSnapshot(serverSettings())).isEmpty());
    EXPECT_EQ(session_->failedStatements(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    EachRun, OtherAttachmentsOnServer,
    ::testing::Values(
        RunCase{
            "Full", RunKind::Full, StayingGuests::Nothing, {QString(63, '-'), "SPUSTENI AKT.  | "}},
        RunCase{"StepSevenSplitting",
                RunKind::StayingGuestsAlone,
                StayingGuests::Split,
                {"START KROK 7   | ", "     volba b   | "}},
        RunCase{"Stock", RunKind::StockAndBanquets, StayingGuests::Nothing, {"FBS Start"}}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; });

class OtherAttachmentsLook : public OtherAttachmentsOnServer {};

TEST_F(OtherAttachmentsLook, FullRunAsksAfterTheTwoNoticesAndBeforeAnyStep) {
    attachOtherClient();
    view_.onOthersAttached = [](const QList<OtherAttachment>&) { return Choice::GoOn; };
    session_->runFullUpdate(view_);
    const qsizetype asked = view_.events.indexOf("others attached: 1");
    ASSERT_GT(asked, 0);
    EXPECT_EQ(view_.events[asked - 1], "notice CheckVelmoraShutDown");
    EXPECT_EQ(view_.events[asked + 1], "total 8");
    EXPECT_EQ(view_.events.last(), "end full: completed, 0 failed") << "Pokračovat goes on";
}

TEST_F(OtherAttachmentsLook, LookingAgainSeesTheClientThatLeftAndTheRunGoesOn) {
    attachOtherClient();
    int asked = 0;
    view_.onOthersAttached = [&](const QList<OtherAttachment>&) {
        ++asked;
        // The other client detaches while the box is open; a look in the
        // transaction of the first would still list it.
        other_->close();
        return Choice::LookAgain;
    };
    session_->runFullUpdate(view_);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(view_.events.last(), "end full: completed, 0 failed");
    EXPECT_EQ(log().last(), "KONEC          | ");
}

TEST_F(OtherAttachmentsLook, StillAttachedIsAskedAgainUntilCancelled) {
    attachOtherClient();
    QList<Choice> answers = {Choice::LookAgain, Choice::LookAgain, Choice::Cancel};
    view_.onOthersAttached = [&](const QList<OtherAttachment>&) { return answers.takeFirst(); };
    session_->runStockUpdate(view_);
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_EQ(view_.events.count("others attached: 1"), 3);
    EXPECT_EQ(log(), (QStringList{"FBS Start", OtherAttachmentsCheck::CancelledLogLine}));
}

TEST_F(OtherAttachmentsLook, NobodyElseAttachedAsksNothing) {
    session_->runStockUpdate(view_);
    EXPECT_FALSE(view_.events.join('\n').contains("others"));
    EXPECT_EQ(view_.events.last(), "end stock: completed, 0 failed");
}

TEST_F(OtherAttachmentsLook, UnattendedRunLooksAtNobody) {
    attachOtherClient();
    view_.nobodyWatching = true;
    session_->runStockUpdate(view_);
    EXPECT_FALSE(view_.events.join('\n').contains("others"));
    EXPECT_EQ(log().last(), "FBS Konec");
}

TEST_F(OtherAttachmentsLook, StepSevenThatSendsNothingAsksNothing) {
    attachOtherClient();
    view_.option = StayingGuests::Nothing;
    session_->runStepSeven(view_);
    EXPECT_FALSE(view_.events.join('\n').contains("others"));
    EXPECT_EQ(log().last(), "END KROK 7     | ");
}

TEST_F(OtherAttachmentsLook, UserWhoSeesOnlyOwnAttachmentsIsToldItCannotBeChecked) {
    ASSERT_EQ(serverExec(dbPath(), "create or alter user RECEPCE password 'recepce1'"), "");
    attachOtherClient();
    const ConnectionSettings reception{server().connectionString(dbPath()), "RECEPCE", "recepce1"};
    session_ = std::make_unique<UpdateSession>(reception, reception.alias, *runLog_);
    QString unseenBy;
    view_.onOthersUnseen = [&](const QString& user) {
        unseenBy = user;
        return Choice::Cancel;
    };
    session_->runStockUpdate(view_);
    EXPECT_EQ(unseenBy, "RECEPCE");
    EXPECT_FALSE(view_.events.join('\n').contains("others attached"))
        << "its empty list says nothing";
    EXPECT_EQ(log(), (QStringList{"FBS Start", OtherAttachmentsCheck::CancelledUnseenLogLine}));
}

// A look that the server refuses on a connection that works (as Firebird 4
// refused the monitoring table's zoned time to a Firebird 3 client) is no
// empty list: the operator is told why and asked, may look again, and a
// cancel sends nothing. The refusal here is the hotel's own: a trigger that
// lets no snapshot transaction, the look's kind, begin.
TEST_F(OtherAttachmentsLook, ALookTheServerRefusesIsAskedAboutNotTakenAsClear) {
    ASSERT_EQ(serverExec(dbPath(), "create exception NO_LOOK 'monitoring refused'"), "");
    ASSERT_EQ(serverExec(dbPath(),
                         "create trigger NO_LOOK on transaction start as begin "
                         "if (rdb$get_context('SYSTEM', 'ISOLATION_LEVEL') = 'SNAPSHOT') then "
                         "exception NO_LOOK; end"),
              "");
    // A database's triggers are read when an attachment is made.
    const ConnectionSettings settings = serverSettings();
    session_ = std::make_unique<UpdateSession>(settings, settings.alias, *runLog_);
    attachOtherClient();
    const TableSnapshot before = takeHotelSnapshot(serverSettings());
    QStringList reasons;
    view_.onOthersNotLooked = [&](const QString& why) {
        reasons << why;
        return reasons.size() == 1 ? Choice::LookAgain : Choice::Cancel;
    };
    session_->runFullUpdate(view_);
    ASSERT_EQ(reasons.size(), 2) << view_.events.join('\n').toStdString();
    EXPECT_TRUE(reasons[0].contains("monitoring refused")) << reasons[0].toStdString();
    EXPECT_FALSE(view_.events.join('\n').contains("others attached"));
    EXPECT_EQ(view_.events.last(), "end full: cancelled, 0 failed");
    EXPECT_EQ(log().last(), OtherAttachmentsCheck::CancelledNotLookedLogLine);
    EXPECT_EQ(OtherAttachmentsCheck::CancelledNotLookedLogLine.toLatin1(),
              OtherAttachmentsCheck::CancelledNotLookedLogLine.toUtf8());
    EXPECT_TRUE(diffSnapshots(before, takeHotelSnapshot(serverSettings())).isEmpty());

    // Going on after the question runs the update as before.
    QFile::remove(logPath());
    RecordingView goingOn;
    goingOn.onOthersNotLooked = [](const QString&) { return Choice::GoOn; };
    session_->runFullUpdate(goingOn);
    EXPECT_TRUE(goingOn.events.contains("end full: completed, 0 failed"))
        << goingOn.events.join('\n').toStdString();
}

TEST_F(OtherAttachmentsLook, NoConnectionAsksNothingAndTheStatementsFailAsBefore) {
    const ConnectionSettings missing{server().connectionString(dir_.filePath("missing.fdb")),
                                     "SYSDBA", server().password()};
    session_ = std::make_unique<UpdateSession>(missing, missing.alias, *runLog_);
    session_->runStockUpdate(view_);
    EXPECT_FALSE(view_.events.join('\n').contains("others"));
    EXPECT_EQ(view_.events.last(), "end stock: completed, 12 failed");
}

class OtherAttachmentsEmbedded : public DatabaseTest {
  protected:
    OtherAttachmentsEmbedded() : DatabaseTest(Content::SampleHotel) {}
};

TEST_F(OtherAttachmentsEmbedded, FileOfTheEmbeddedEngineAsksNothing) {
    // A second attachment in this process, as the hold's: the embedded
    // engine lets no other program have the file.
    Database another(localDatabase(dbPath()));
    ASSERT_NO_THROW(another.open());
    UpdateSession session(localDatabase(dbPath()), dbPath(), *runLog_);
    RecordingView view;
    session.runStockUpdate(view);
    EXPECT_FALSE(view.events.join('\n').contains("others"));
    EXPECT_EQ(view.events.last(), "end stock: completed, 0 failed");
}

} // namespace

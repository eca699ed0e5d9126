// One update at a time per database: the lock row of the tool's own table,
// held in a transaction of its own on the run's attachment, against the
// embedded engine and, across processes, against a private Firebird server.

#include "LockHolder.h"
#include "OnSuiteServer.h"
#include "TestDatabase.h"

#include "RecordingView.h"
#include "ServerQueries.h"
#include "db/EngineError.h"
#include "db/Statement.h"
#include "text/CzechText.h"
#include "update/RunRecord.h"
#include "update/UpdateLock.h"
#include "update/UpdateSession.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSysInfo>

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

class UpdateLockOnHotel : public DatabaseTest {
  protected:
    UpdateLockOnHotel() : DatabaseTest(Content::SampleHotel) {}
};

TEST_F(UpdateLockOnHotel, SecondHolderGivesUpNamingTheFirstAndGetsItOnceReleased) {
    Database secondRun(db_.settings(), db_.connectionString());
    UpdateLock first(db_, 1);
    UpdateLock second(secondRun, 1);
    ASSERT_NO_THROW(first.take());
    EXPECT_TRUE(first.held());
    EXPECT_NO_THROW(first.take()) << "taking a held lock again does nothing";

    try {
        second.take();
        FAIL() << "the lock is held";
    } catch (const UpdateLockedElsewhere& e) {
        const UpdateLockHolder& h = e.holder();
        EXPECT_EQ(h.user, "SYSDBA");
        EXPECT_TRUE(h.host.startsWith(QSysInfo::machineHostName())) << h.host.toStdString();
        EXPECT_EQ(h.program, QFileInfo("/proc/self/exe").canonicalFilePath());
        EXPECT_EQ(h.pid, QString::number(::getpid()));
        // The server's time of the hold, read as a time: a moment ago.
        ASSERT_TRUE(h.since.has_value());
        EXPECT_LE(std::abs(h.since->secsTo(QDateTime::currentDateTime())), 600);
        EXPECT_TRUE(h.displayText().endsWith(QStringLiteral("\nod: ") + operatorDateTime(*h.since)))
            << h.displayText().toStdString();
        EXPECT_TRUE(h.logText().startsWith("uzivatel SYSDBA, pocitac "))
            << h.logText().toStdString();
        EXPECT_TRUE(h.displayText().contains(QStringLiteral("počítač: ")))
            << h.displayText().toStdString();
    }
    EXPECT_FALSE(second.held());

    first.release();
    EXPECT_FALSE(first.held());
    ASSERT_NO_THROW(second.take());
    EXPECT_TRUE(second.held());
    EXPECT_THROW(first.take(), UpdateLockedElsewhere);
}

TEST_F(UpdateLockOnHotel, TableIsMadeOnceWithItsTwoRowsAndTheRunConnectionStaysFree) {
    EXPECT_EQ(valueOutside("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = "
                           "'VLH_DPH_ZAMEK'"),
              "0");
    for (int round = 0; round < 2; ++round) {
        UpdateLock lock(db_, 1);
        ASSERT_NO_THROW(lock.take());
        EXPECT_EQ(valueOutside("select list(ID) from (select ID from VLH_DPH_ZAMEK order by ID)"),
                  "1,2");
        // The hold shares the run's attachment in a transaction of its own:
        // the run's statements on that attachment never wait for it.
        EXPECT_TRUE(runner_->execute("update VLH_KONFIG set HodnotaCZ = HodnotaCZ"));
        EXPECT_TRUE(runner_->execute("update VLH_DPH_ZAMEK set PID = PID where ID = 2"));
        EXPECT_EQ(runner_->failedStatements(), 0);
    }
}

// Firebird refuses to detach an attachment with a transaction open; a close
// that left the hold's transaction open would leave the attachment, and the
// hold, on the server until the program ended.
TEST_F(UpdateLockOnHotel, ClosingTheConnectionRollsTheHoldBackAndDetaches) {
    UpdateLock lock(db_, 1);
    ASSERT_NO_THROW(lock.take());
    ASSERT_TRUE(db_.keepsOpen());
    db_.close();
    EXPECT_FALSE(db_.connected());
    EXPECT_FALSE(lock.held());
    EXPECT_EQ(valueOutside("select count(*) from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> "
                           "CURRENT_CONNECTION and MON$SYSTEM_FLAG = 0"),
              "0")
        << "the attachment is gone from the server";
    Database nextRun(db_.settings(), db_.connectionString());
    UpdateLock next(nextRun, 1);
    EXPECT_NO_THROW(next.take());

    // The same for a run that ends on its own: the hold is rolled back, the
    // connection stays for the next run.
    next.release();
    EXPECT_TRUE(nextRun.connected());
    EXPECT_NO_THROW(lock.take());
    EXPECT_TRUE(lock.held());
}

TEST_F(UpdateLockOnHotel, UnreachableDatabaseIsAnEngineErrorNotAHolder) {
    db_.setSettings(localDatabase(dir_.filePath("missing.fdb")));
    UpdateLock lock(db_, 1);
    EXPECT_THROW(lock.take(), EngineError);
    EXPECT_FALSE(lock.held());
}

// A user who may not create tables, on a hotel that has no lock table yet:
// what the log must show is the server's refusal, not a "Table unknown" of
// the statement after it.
TEST_F(UpdateLockOnHotel, UserWhoMayNotMakeTheTableGetsTheServersRefusal) {
    db_.close();
    db_.setSettings(
        ConnectionSettings{QStringLiteral("VLH"), QStringLiteral("RECEPCE"), QStringLiteral("x")},
        dbPath());
    UpdateLock lock(db_, 1);
    try {
        lock.take();
        FAIL() << "RECEPCE may not create tables";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("no privilege"), Qt::CaseInsensitive))
            << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("Table unknown")))
            << e.message().toStdString();
    }
    EXPECT_FALSE(lock.held());
}

// A database file the embedded engine opens is kept by the engine for one
// program: a second program on this computer cannot attach at all, so it
// waits as for the lock row and then names the program that has the file.
TEST_F(UpdateLockOnHotel, FileKeptByAnotherProgramOfThisComputerIsHeldByIt) {
    db_.close();
    LockHolder holder{QStringLiteral(VLH_LOCK_HOLDER)};
    QString why;
    ASSERT_TRUE(holder.start(dbPath(), QStringLiteral("x"), &why)) << why.toStdString();

    UpdateLock lock(db_, 1);
    QElapsedTimer waited;
    waited.start();
    try {
        lock.take();
        FAIL() << "the other program has the file";
    } catch (const UpdateLockedElsewhere& e) {
        EXPECT_GE(waited.elapsed(), 1000);
        const UpdateLockHolder& h = e.holder();
        EXPECT_EQ(h.pid, QString::number(holder.pid()));
        EXPECT_EQ(h.program, QFileInfo(QStringLiteral(VLH_LOCK_HOLDER)).canonicalFilePath());
        EXPECT_EQ(h.host, QSysInfo::machineHostName());
        EXPECT_EQ(h.user, QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name));
        ASSERT_TRUE(h.since.has_value());
        EXPECT_LE(std::abs(h.since->secsTo(QDateTime::currentDateTime())), 600);
    }
    EXPECT_FALSE(lock.held());

    // Once that program is gone, the file is free for the next run.
    ASSERT_TRUE(holder.killHard());
    UpdateLock next(db_, 1);
    EXPECT_NO_THROW(next.take());
    EXPECT_TRUE(next.held());
}

// Across processes and a real server: the holder is another program.
class UpdateLockOnServer : public OnSuiteServer<DatabaseTest, UpdateLockOnServer> {
  protected:
    UpdateLockOnServer() : OnSuiteServer(Content::SampleHotel) {}
    void setUpOnServer() override { db_.setSettings(serverSettings()); }
    // Starts the holder process and waits until it holds the lock.
    void startHolder() {
        QString why;
        ASSERT_TRUE(holder_.start(server().connectionString(dbPath()), server().password(), &why))
            << why.toStdString();
    }

    // The lock's rows made by a run, the holder's row left from a run that
    // has ended (no attachment has its process id), and sql on row 1 sent on
    // other in a transaction that is returned open.
    fb::Transaction touchRow1LeftByAnEndedRun(Database& other, const QString& sql) {
        {
            UpdateLock lock(db_, 1);
            lock.take();
        }
        EXPECT_EQ(serverExec(dbPath(), QStringLiteral("update VLH_DPH_ZAMEK set PID = 999999 "
                                                      "where ID = 2")),
                  QString());
        other.open();
        fb::Transaction held = other.startStatementTransaction();
        fb::Statement(other.attachment(), held.get(), sql).execute();
        return held;
    }

    LockHolder holder_{QStringLiteral(VLH_LOCK_HOLDER)};
};

TEST_F(UpdateLockOnServer, KilledHolderLeavesTheLockFreeForTheNextRun) {
    startHolder();
    UpdateLock lock(db_, 2);
    try {
        lock.take();
        FAIL() << "the other process holds the lock";
    } catch (const UpdateLockedElsewhere& e) {
        EXPECT_EQ(e.holder().pid, QString::number(holder_.pid()));
        EXPECT_TRUE(e.holder().host.contains("127.0.0.1")) << e.holder().host.toStdString();
    }

    // A power cut or kill -9: no rollback, no detach; the server ends the
    // attachment and with it the hold.
    ASSERT_TRUE(holder_.killHard());
    UpdateLock next(db_, UpdateLock::DefaultWaitSeconds);
    EXPECT_NO_THROW(next.take());
    EXPECT_TRUE(next.held());
}

TEST_F(UpdateLockOnServer, LockTakenWhileTheServerWasDownIsTakenOnceItIsBack) {
    db_.close();
    server().stop();
    UpdateLock lock(db_, 2);
    try {
        lock.take();
        FAIL() << "the server is down";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.connectionLost()) << e.message().toStdString();
    }
    QString why;
    ASSERT_TRUE(server().start(&why)) << why.toStdString();
    EXPECT_NO_THROW(lock.take());
    EXPECT_TRUE(lock.held());
}

// The server restarted under a holder: the hold went with its attachment.
// The run's next statement finds the attachment lost, and the hold is taken
// again on the new one, unless another run took the database meanwhile.
TEST_F(UpdateLockOnServer, HoldIsTakenAgainOnTheAttachmentAfterAReconnect) {
    UpdateLock lock(db_, 2);
    ASSERT_NO_THROW(lock.take());
    for (const bool anotherRunComesFirst : {false, true}) {
        SCOPED_TRACE(anotherRunComesFirst ? "another run took it" : "nobody took it");
        QString why;
        server().stop();
        ASSERT_TRUE(server().start(&why)) << why.toStdString();
        if (anotherRunComesFirst)
            startHolder();

        EXPECT_FALSE(runner_->execute("update VLH_KONFIG set HodnotaCZ = HodnotaCZ"))
            << "the statement meets the lost attachment";
        EXPECT_FALSE(lock.held()) << "the lost attachment took the hold along";
        if (anotherRunComesFirst) {
            EXPECT_THROW(lock.take(), UpdateLockedElsewhere);
            continue;
        }
        ASSERT_NO_THROW(lock.take());
        EXPECT_TRUE(lock.held());
        EXPECT_TRUE(db_.connected());
        // Held for real on the new attachment: another run gives up.
        Database otherRun(serverSettings());
        UpdateLock other(otherRun, 1);
        EXPECT_THROW(other.take(), UpdateLockedElsewhere);
    }
}

// A run of the session holds the database on its one attachment: the server
// shows this process with no attachment besides the run's (and the one that
// asks).
TEST_F(UpdateLockOnServer, RunHoldsTheDatabaseOnItsOneAttachment) {
    db_.close();
    UpdateSession session(db_.settings(), db_.connectionString(), *runLog_);
    ASSERT_TRUE(session.connect());
    const QString countOfThisProcess =
        QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$REMOTE_PID = %1 and "
                       "MON$ATTACHMENT_ID <> CURRENT_CONNECTION")
            .arg(::getpid());
    const std::optional<qint64> own = attachmentIdOf(session.database());
    ASSERT_TRUE(own.has_value());

    RecordingView view;
    QStringList seenDuringTheRun;
    Database otherRun(serverSettings());
    view.onEvents = [&] {
        if (!seenDuringTheRun.isEmpty())
            return;
        seenDuringTheRun << serverValue(countOfThisProcess)
                         << serverValue(
                                QStringLiteral("select MON$ATTACHMENT_ID from "
                                               "MON$ATTACHMENTS where MON$REMOTE_PID = %1 "
                                               "and MON$ATTACHMENT_ID <> CURRENT_CONNECTION")
                                    .arg(::getpid()));
        UpdateLock other(otherRun, 1);
        EXPECT_THROW(other.take(), UpdateLockedElsewhere) << "the run holds the database";
    };
    session.runFullUpdate(view);
    ASSERT_EQ(seenDuringTheRun.size(), 2) << "the run let events through";
    EXPECT_EQ(seenDuringTheRun[0], "1");
    EXPECT_EQ(seenDuringTheRun[1], QString::number(*own));
    EXPECT_EQ(attachmentIdOf(session.database()), own) << "the same attachment all along";
}

// A database user without the update's rights against the lock's rows: the
// server refuses every write, on a table the tool made and on one an older
// version had granted to PUBLIC, once a run that may revoke has mended it.
TEST_F(UpdateLockOnServer, UserWithoutTheUpdatesRightsCanNeitherHoldNorForgeTheLock) {
    ASSERT_EQ(serverExec(dbPath(), QStringLiteral("create or alter user PLAIN password 'plain' "
                                                  "using plugin Srp")),
              QString());
    const ConnectionSettings plain{server().connectionString(dbPath()), QStringLiteral("PLAIN"),
                                   QStringLiteral("plain")};
    const QStringList writes = {
        QStringLiteral("update VLH_DPH_ZAMEK set OD = OD where ID = 1"),
        QStringLiteral("update VLH_DPH_ZAMEK set UZIVATEL = 'SYSDBA', PID = 1 where ID = 2"),
        QStringLiteral("delete from VLH_DPH_ZAMEK where ID = 1"),
        QStringLiteral("insert into VLH_DPH_ZAMEK (ID) values (3)"),
    };
    for (const bool olderTable : {false, true}) {
        SCOPED_TRACE(olderTable ? "a table granted to PUBLIC, mended" : "a table made now");
        {
            UpdateLock lock(db_, 1);
            ASSERT_NO_THROW(lock.take());
        }
        if (olderTable) {
            ASSERT_EQ(serverExec(dbPath(), QStringLiteral("grant all on VLH_DPH_ZAMEK to public")),
                      QString());
            UpdateLock lock(db_, 1);
            ASSERT_NO_THROW(lock.take());
        }
        EXPECT_EQ(serverValue(QStringLiteral("select count(*) from RDB$USER_PRIVILEGES where "
                                             "RDB$RELATION_NAME = 'VLH_DPH_ZAMEK' and RDB$USER = "
                                             "'PUBLIC'")),
                  "0");
        for (const QString& sql : writes) {
            const QString refused =
                valueThrough(plain, QDir(dir_.path()).filePath("plain.log"), sql);
            EXPECT_EQ(refused, RefusedValue) << sql.toStdString();
        }
        EXPECT_EQ(serverValue(QStringLiteral("select list(ID) from (select ID from VLH_DPH_ZAMEK "
                                             "order by ID)")),
                  "1,2");
        db_.close();
        ASSERT_EQ(serverExec(dbPath(), QStringLiteral("drop table VLH_DPH_ZAMEK")), QString());
    }

    // The record of runs has the lock's rights: a start row written by a run,
    // and none of PLAIN's writes reaches it.
    ASSERT_NO_THROW(db_.open());
    {
        RunRecord record(db_);
        record.prepare(QStringLiteral("uplna aktualizace"));
        record.start();
        ASSERT_EQ(record.lastProblem(), QString());
    }
    const QStringList recordWrites = {
        QStringLiteral("update VLH_DPH_BEHY set VYSLEDEK = 'dokoncen'"),
        QStringLiteral("delete from VLH_DPH_BEHY"),
        QStringLiteral("insert into VLH_DPH_BEHY (ID, BEH) values (99, 'podvrh')"),
    };
    for (const QString& sql : recordWrites)
        EXPECT_EQ(valueThrough(plain, QDir(dir_.path()).filePath("plain.log"), sql), RefusedValue)
            << sql.toStdString();
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) || ':' || coalesce(max(VYSLEDEK), '-') "
                                         "from VLH_DPH_BEHY")),
              "1:-");
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from RDB$USER_PRIVILEGES where "
                                         "RDB$RELATION_NAME = 'VLH_DPH_BEHY' and RDB$USER = "
                                         "'PUBLIC'")),
              "0");
    db_.close();
    ASSERT_EQ(serverExec(dbPath(), QStringLiteral("drop table VLH_DPH_BEHY")), QString());
}

// Row 1 held by an attachment that is not the run the holder's row names (the
// row is left from a run that has ended): the run does not name that run, but
// says it cannot name the holder and lists the attachments the server shows,
// the holding one among them.
TEST_F(UpdateLockOnServer, HolderTheServerDoesNotShowIsNotNamed) {
    Database other(serverSettings());
    fb::Transaction held = touchRow1LeftByAnEndedRun(
        other, QStringLiteral("update VLH_DPH_ZAMEK set OD = OD where ID = 1"));
    const std::optional<qint64> holding = attachmentIdOf(other);
    ASSERT_TRUE(holding.has_value());

    Database run(serverSettings());
    UpdateLock lock(run, 1);
    try {
        lock.take();
        FAIL() << "row 1 is held";
    } catch (const UpdateLockedElsewhere& e) {
        const UpdateLockHolder& h = e.holder();
        EXPECT_FALSE(h.confirmed);
        EXPECT_TRUE(h.logText().startsWith("drzitele nelze urcit: ")) << h.logText().toStdString();
        EXPECT_TRUE(h.logText().contains("PID 999999")) << h.logText().toStdString();
        EXPECT_TRUE(h.displayText().contains(QStringLiteral("nelze určit")));
        EXPECT_FALSE(h.otherAttachments.isEmpty());
        EXPECT_TRUE(h.logText().contains(QStringLiteral("uživatel SYSDBA")))
            << h.logText().toStdString();
    }
    held.rollbackQuietly();
}

// The server refuses the look at its attachments (a trigger of the hotel's
// that lets no snapshot transaction begin, as Firebird 4 refused a zoned
// time to a Firebird 3 client): the holder is not confirmed, and the texts
// say the attachments cannot be told, never that there are none.
TEST_F(UpdateLockOnServer, HolderWhoseAttachmentsCannotBeReadIsNotConfirmedAndSaysWhy) {
    Database other(serverSettings());
    fb::Transaction held = touchRow1LeftByAnEndedRun(
        other, QStringLiteral("update VLH_DPH_ZAMEK set OD = OD where ID = 1"));
    ASSERT_EQ(serverExec(dbPath(), "create exception NO_LOOK 'monitoring refused'"), "");
    ASSERT_EQ(serverExec(dbPath(),
                         "create trigger NO_LOOK on transaction start as begin "
                         "if (rdb$get_context('SYSTEM', 'ISOLATION_LEVEL') = 'SNAPSHOT') then "
                         "exception NO_LOOK; end"),
              "");

    Database run(serverSettings());
    UpdateLock lock(run, 1);
    try {
        lock.take();
        FAIL() << "row 1 is held";
    } catch (const UpdateLockedElsewhere& e) {
        const UpdateLockHolder& h = e.holder();
        EXPECT_FALSE(h.confirmed);
        EXPECT_TRUE(h.otherAttachments.isEmpty());
        EXPECT_TRUE(h.logText().startsWith("drzitele nelze overit: ")) << h.logText().toStdString();
        EXPECT_TRUE(h.logText().contains("pripojeni k databazi nelze zjistit: "))
            << h.logText().toStdString();
        EXPECT_TRUE(h.logText().contains("monitoring refused")) << h.logText().toStdString();
        EXPECT_FALSE(h.logText().contains("zadna")) << h.logText().toStdString();
        EXPECT_TRUE(h.displayText().contains(QStringLiteral("připojení k databázi nelze zjistit")))
            << h.displayText().toStdString();
    }
    held.rollbackQuietly();
}

// Row 1 deleted in another attachment's open transaction: the run cannot make
// it again while that delete stands, and says once that the database is held
// by an attachment it cannot name; once the delete is undone it takes the
// hold as ever.
TEST_F(UpdateLockOnServer, RowDeletedInAnOpenTransactionIsAHoldNotAMissingRow) {
    Database other(serverSettings());
    fb::Transaction held =
        touchRow1LeftByAnEndedRun(other, QStringLiteral("delete from VLH_DPH_ZAMEK where ID = 1"));

    Database run(serverSettings());
    {
        UpdateLock lock(run, 1);
        try {
            lock.take();
            FAIL() << "row 1 is deleted by an open transaction";
        } catch (const UpdateLockedElsewhere& e) {
            EXPECT_FALSE(e.holder().confirmed);
            EXPECT_TRUE(e.holder().logText().startsWith("drzitele nelze urcit: "))
                << e.holder().logText().toStdString();
        }
    }
    held.rollbackQuietly();
    UpdateLock lock(run, 1);
    EXPECT_NO_THROW(lock.take());
}

} // namespace

// A holder's row that names a process the server shows, but as another
// program than the one attached with that process id (isql's, say): the
// monitoring tables do not confirm a run of this program, so none is named.
TEST_F(UpdateLockOnServer, HolderRowWhoseProgramTheServerDoesNotShowIsNotNamed) {
    {
        UpdateLock lock(db_, 1);
        lock.take();
    }
    // This process is attached (other, below) with its own executable.
    EXPECT_EQ(serverExec(dbPath(), QStringLiteral("update VLH_DPH_ZAMEK set PROGRAM = "
                                                  "'/usr/bin/isql-fb' where ID = 2")),
              QString());
    Database other(serverSettings());
    other.open();
    fb::Transaction held = other.startStatementTransaction();
    fb::Statement(other.attachment(), held.get(),
                  QStringLiteral("update VLH_DPH_ZAMEK set OD = OD where ID = 1"))
        .execute();

    Database run(serverSettings());
    UpdateLock lock(run, 1);
    try {
        lock.take();
        FAIL() << "row 1 is held";
    } catch (const UpdateLockedElsewhere& e) {
        EXPECT_FALSE(e.holder().confirmed);
        EXPECT_EQ(e.holder().pid, QString::number(QCoreApplication::applicationPid()));
        EXPECT_TRUE(e.holder().logText().startsWith("drzitele nelze urcit: "))
            << e.holder().logText().toStdString();
    }
    held.rollbackQuietly();
}

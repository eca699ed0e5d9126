// A database the update cannot write: read-only, shut down (any mode), or
// without the rates its statements read. The pre-flight finds each, with
// its fix, in text and JSON, and changes nothing. A backup is refused while
// a run of the update holds the database.

#include "CheckFixture.h"
#include "TableSnapshot.h"

#include "db/Database.h"
#include "db/Statement.h"
#include "text/CzechText.h"
#include "update/UpdateLock.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>

namespace {

class DatabaseState : public CheckTest {
  protected:
    void gfix(const QStringList& arguments) {
        db_.close();
        QProcess gfix;
        gfix.setProcessChannelMode(QProcess::MergedChannels);
        gfix.start(QStringLiteral("gfix"),
                   QStringList{QStringLiteral("-user"), QStringLiteral("SYSDBA")} << arguments
                                                                                  << dbPath());
        ASSERT_TRUE(gfix.waitForFinished(60000));
        ASSERT_EQ(gfix.exitCode(), 0) << gfix.readAll().toStdString();
    }
};

struct StateCase {
    const char* name;
    const char* gfix; // its arguments, blank-separated
    const char* check;
    const char* detail;
    const char* fix;  // before the database's file name
    const char* undo; // gfix's arguments that make the database as it was
};

class UnwritableDatabase : public DatabaseState, public ::testing::WithParamInterface<StateCase> {};

TEST_P(UnwritableDatabase, IsAFindingWithItsFixAndStaysAsItWas) {
    const StateCase& c = GetParam();
    const TableSnapshot before = takeSnapshot(db_);
    ASSERT_NO_FATAL_FAILURE(gfix(QString::fromUtf8(c.gfix).split(QLatin1Char(' '))));
    const QString fix = QString::fromUtf8(c.fix) + dbPath();

    const CheckRun json = check({QStringLiteral("preflight"), QStringLiteral("--json")});
    ASSERT_EQ(json.exitCode, 1) << json.out.toStdString() << json.err.toStdString();
    const QJsonArray findings = json.json().value(QStringLiteral("findings")).toArray();
    ASSERT_EQ(findings.size(), 1) << json.out.toStdString();
    const QJsonObject finding = findings.first().toObject();
    EXPECT_EQ(finding.value(QStringLiteral("check")).toString(), QString::fromUtf8(c.check));
    EXPECT_TRUE(
        finding.value(QStringLiteral("detail")).toString().contains(QString::fromUtf8(c.detail)))
        << json.out.toStdString();
    EXPECT_EQ(finding.value(QStringLiteral("fix")).toString(), fix);

    const CheckRun text = check({QStringLiteral("preflight")});
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_TRUE(text.out.contains(QStringLiteral("      Náprava: ") + fix + QLatin1Char('\n')))
        << text.out.toStdString();
    EXPECT_FALSE(text.out.contains(QStringLiteral("bez nálezů")));

    // backup --check says the same (a database shut down for a single
    // attachment cannot be backed up at all, and the error says why), and
    // verify too.
    const CheckRun backup = check({QStringLiteral("backup"), dir_.filePath(QStringLiteral("b.fbk")),
                                   QStringLiteral("--check"), QStringLiteral("--json")});
    EXPECT_NE(backup.exitCode, 0) << backup.out.toStdString() << backup.err.toStdString();
    EXPECT_TRUE(backup.out.contains(fix)) << backup.out.toStdString();
    const CheckRun verify = check({QStringLiteral("verify"), QStringLiteral("--json")});
    EXPECT_TRUE(verify.out.contains(fix)) << verify.out.toStdString();

    // Still as it was: the checks changed neither its state nor a row.
    const CheckRun again = check({QStringLiteral("preflight"), QStringLiteral("--json")});
    EXPECT_TRUE(again.out.contains(fix)) << again.out.toStdString();
    ASSERT_NO_FATAL_FAILURE(gfix(QString::fromUtf8(c.undo).split(QLatin1Char(' '))));
    EXPECT_TRUE(diffSnapshots(before, takeSnapshot(db_)).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Preflight, UnwritableDatabase,
    ::testing::Values(StateCase{"ReadOnly", "-mode read_only", "read_only", "jen pro čtení",
                                "gfix -mode read_write ", "-mode read_write"},
                      StateCase{"ShutDownMulti", "-shut multi -force 0", "shutdown",
                                "shutdown multi", "gfix -online ", "-online"},
                      StateCase{"ShutDownSingle", "-shut single -force 0", "shutdown",
                                "shutdown single", "gfix -online ", "-online"}),
    [](const auto& info) { return std::string(info.param.name); });

// Shut down in full, the database lets no one attach: the message that says
// so carries the fix.
TEST_F(DatabaseState, AFullShutdownSaysHowToBringItOnline) {
    ASSERT_NO_FATAL_FAILURE(gfix(QStringLiteral("-shut full -force 0").split(QLatin1Char(' '))));
    const CheckRun run = check({QStringLiteral("preflight")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("gfix -online ") + dbPath()))
        << run.err.toStdString();
    ASSERT_NO_FATAL_FAILURE(gfix(QStringLiteral("-online").split(QLatin1Char(' '))));
}

TEST_F(DatabaseState, AnEmptyRateTableIsAFinding) {
    execOutside(QStringLiteral("delete from FBS_VAT"));
    const CheckRun json = check({QStringLiteral("preflight"), QStringLiteral("--json")});
    EXPECT_EQ(json.exitCode, 1);
    bool found = false;
    for (const QJsonValue& f : json.json().value(QStringLiteral("findings")).toArray())
        found = found || (f.toObject().value(QStringLiteral("check")).toString() ==
                              QStringLiteral("rates") &&
                          f.toObject()
                              .value(QStringLiteral("detail"))
                              .toString()
                              .contains(QStringLiteral("FBS_VAT")) &&
                          !f.toObject().value(QStringLiteral("fix")).toString().isEmpty());
    EXPECT_TRUE(found) << json.out.toStdString();
}

// Sets the start the lock's holder row records (committed beside the hold,
// so another attachment may change it) to the given time.
void holderStartedAt(Database& db, const QString& when) {
    fb::Transaction transaction = db.startStatementTransaction();
    fb::Statement(db.attachment(), transaction.get(),
                  QStringLiteral("update %1 set OD = '%2' where ID = 2")
                      .arg(QLatin1String(UpdateLock::TableName), when))
        .execute();
    transaction.commit();
}

// A backup taken while a run of the update holds the database would be half
// updated: refused, the holder named as the update names it, nothing written.
TEST_F(DatabaseState, ABackupIsRefusedWhileAnUpdateHoldsTheDatabase) {
    Database run(localDatabase(dbPath()));
    UpdateLock lock(run);
    lock.take();
    lock.release();
    db_.close();
    {
        // The table is there from the first run on; a run holds it now.
        Database holder(localDatabase(dbPath()));
        UpdateLock held(holder);
        held.take();
        const QString file = dir_.filePath(QStringLiteral("during.fbk"));
        const CheckRun during = runCheck(settingsDir(), {QStringLiteral("backup"), file});
        EXPECT_EQ(during.exitCode, 2) << during.out.toStdString();
        EXPECT_TRUE(during.err.contains(QStringLiteral("databázi právě aktualizuje jiný běh "
                                                       "programu")))
            << during.err.toStdString();
        EXPECT_TRUE(during.err.contains(QStringLiteral("uživatel: SYSDBA")))
            << during.err.toStdString();
        // The holder began today: its start in the one time format of the
        // operator's texts, the year in four digits, under the locale the
        // test runs in (C.UTF-8 and cs_CZ.UTF-8).
        const QString today = operatorDate(QDate::currentDate());
        EXPECT_TRUE(during.err.contains(QStringLiteral("od: %1 ").arg(today)))
            << during.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".pocty")));

        // A holder that began on the night of the change: 2012, not 1912.
        holderStartedAt(holder, QStringLiteral("2012-12-31 22:05:01"));
        const CheckRun newYear = runCheck(settingsDir(), {QStringLiteral("backup"), file});
        EXPECT_EQ(newYear.exitCode, 2) << newYear.out.toStdString();
        EXPECT_TRUE(newYear.err.contains(QStringLiteral(", od: 31.12.2012 22:05:01)")))
            << newYear.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(file));
    }
    const CheckRun after = runCheck(
        settingsDir(), {QStringLiteral("backup"), dir_.filePath(QStringLiteral("after.fbk"))});
    EXPECT_EQ(after.exitCode, 0) << after.err.toStdString();
}

} // namespace

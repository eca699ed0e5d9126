// Backups of the sample hotel through the service manager of the embedded
// engine: a restore that gives every table back, also of a table written
// while the backup runs, and targets that cannot be written, which must
// leave nothing behind.

#include "backup/Backup.h"
#include "CheckFixture.h"
#include "UnwritableFolder.h"
#include "backup/Progress.h"

#include "db/Database.h"
#include "db/EngineError.h"
#include "db/Statement.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <optional>
#include <thread>

namespace {

class Backup : public CheckTest {
  protected:
    QString target() const { return dir_.filePath(QStringLiteral("target")); }
    QStringList targetFiles() const {
        return QDir(target()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

TEST_F(Backup, RoundTripsTheSampleHotel) {
    const QString file = dir_.filePath(QStringLiteral("hotel.fbk"));
    const QJsonObject report = checkedBackup(file);
    EXPECT_EQ(report.value(QStringLiteral("file")).toString(), file);
    // The scratch database of the restore is gone again.
    EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral("*kontrola*")}), QStringList());
}

// What the backup says it wrote of each table is what the restored backup
// must give back: it is read from the service's verbose lines.
TEST_F(Backup, KnowsHowManyRowsItWroteOfEachTable) {
    execOutside(QStringLiteral("create table VISITS (ID integer)"));
    for (int id = 0; id < 3; ++id)
        execOutside(QStringLiteral("insert into VISITS values (%1)").arg(id));
    SilentProgress silent;
    const BackupResult result =
        runBackup(db_, {dir_.filePath(QStringLiteral("counted.fbk")), false}, silent);
    ASSERT_TRUE(result.written) << result.error.toStdString();

    EXPECT_EQ(result.rowsWritten.value(QStringLiteral("VISITS"), -1), 3);
    EXPECT_TRUE(result.rowsWritten.contains(QStringLiteral("CISSLUZ")));
    for (auto it = result.rowsWritten.begin(); it != result.rowsWritten.end(); ++it)
        EXPECT_EQ(it.value(),
                  valueOutside(QStringLiteral("select count(*) from ") + it.key()).toLongLong())
            << it.key().toStdString();
}

// The service's verbose lines name every table; a name with ERROR in it is
// no error of the backup or of its restore.
TEST_F(Backup, ATableNamedLikeAnErrorIsBackedUpAndRestored) {
    execOutside(QStringLiteral("create table ERROR_LOG (ID integer, MESSAGE varchar(60))"));
    execOutside(QStringLiteral("insert into ERROR_LOG values (1, 'gbak: ERROR: not really')"));
    execOutside(QStringLiteral("insert into ERROR_LOG values (2, 'ERROR')"));
    checkedBackup(dir_.filePath(QStringLiteral("errors.fbk")));
}

TEST_F(Backup, WithoutAFileGoesBesideTheDatabaseAndShowsItsProgress) {
    const CheckRun run = check({QStringLiteral("backup")});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const QStringList made = QDir(dir_.path()).entryList({QStringLiteral("*.fbk")});
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^test-\d{8}-\d{6}-\d{3}-\d+\.fbk$)"))
                    .match(made.first())
                    .hasMatch())
        << made.first().toStdString();
    // Not a terminal: one plain line per table, then size and time.
    EXPECT_TRUE(run.out.contains(QStringLiteral("Záloha: tabulka 1/"))) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QLatin1Char('\r')));
    EXPECT_TRUE(run.out.contains(QStringLiteral("Záloha: ") + dir_.filePath(made.first())));
    EXPECT_TRUE(run.out.contains(QStringLiteral("Velikost: ")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("Trvání: ")));
    // The counter reaches the number of tables it announced, and the report
    // ends with its result, as those of the other commands do.
    const QRegularExpressionMatch announced =
        QRegularExpression(QStringLiteral(R"(^Záloha: (\d+) tabulek$)"),
                           QRegularExpression::MultilineOption)
            .match(run.out);
    ASSERT_TRUE(announced.hasMatch()) << run.out.toStdString();
    const QString total = announced.captured(1);
    EXPECT_TRUE(run.out.contains(QStringLiteral("Záloha: tabulka %1/%1 ").arg(total)))
        << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(
        QStringLiteral("Záloha: tabulka %1/%2 ").arg(total.toInt() + 1).arg(total)));
    EXPECT_TRUE(run.out.endsWith(QStringLiteral("Výsledek: záloha je zapsána; obnovou ověřena "
                                                "nebyla (ověří ji backup --check).\n")))
        << run.out.toStdString();
}

TEST_F(Backup, AnExistingFileIsNeverOverwritten) {
    expectBackupLeavesAnExistingFileAlone();
}

// The hotel goes on working during a backup: a table written meanwhile
// holds, in the backup, a number of rows between its counts before and after
// the backup. That is no finding, and the report names the table.
TEST_F(Backup, ATableWrittenDuringTheBackupIsNamedNotFound) {
    execOutside(QStringLiteral("create table VISITS (ID integer)"));
    std::atomic<bool> stop = false;
    std::atomic<int> written = 0;
    QString writerError;
    std::thread writer([&] {
        try {
            Database other(localDatabase(dbPath()));
            other.open();
            while (!stop) {
                fb::Transaction t = other.startStatementTransaction();
                fb::Statement(other.attachment(), t.get(),
                              QStringLiteral("insert into VISITS values (%1)").arg(written.load()))
                    .execute();
                t.commit();
                ++written;
            }
        } catch (const EngineError& error) {
            writerError = error.message();
            stop = true;
        }
    });
    while (written < 10 && !stop)
        QThread::msleep(1);
    const CheckRun json =
        check({QStringLiteral("backup"), dir_.filePath(QStringLiteral("json.fbk")),
               QStringLiteral("--check"), QStringLiteral("--json")});
    const CheckRun text =
        check({QStringLiteral("backup"), dir_.filePath(QStringLiteral("text.fbk")),
               QStringLiteral("--check")});
    stop = true;
    writer.join();
    ASSERT_EQ(writerError, QString());

    EXPECT_EQ(json.exitCode, 0) << json.out.toStdString() << json.err.toStdString();
    const QJsonObject report = json.json();
    EXPECT_EQ(report.value(QStringLiteral("findings")).toArray(), QJsonArray());
    EXPECT_EQ(report.value(QStringLiteral("changed_during_backup")).toArray(),
              QJsonArray{QStringLiteral("VISITS")});
    EXPECT_EQ(text.exitCode, 0) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains(QStringLiteral("Zapisováno během zálohy: VISITS")))
        << text.out.toStdString();
}

struct CountCase {
    const char* name;
    std::int64_t before;   // in the database before the backup
    std::int64_t after;    // and after it
    std::int64_t restored; // -1: the table is missing from the restored database
    bool changed;          // named as written during the backup
    const char* finding;   // the finding's detail, or empty for none
    std::optional<std::int64_t> backedUp = std::nullopt; // as the backup reported it
};

class RowCountComparison : public ::testing::TestWithParam<CountCase> {};

TEST_P(RowCountComparison, AcceptsOnlyWhatTheBackupCanHaveSeen) {
    const CountCase& c = GetParam();
    BackupResult result;
    compareRowCounts({{QStringLiteral("T"), {c.before, c.after, c.backedUp}}},
                     c.restored < 0
                         ? QMap<QString, std::int64_t>()
                         : QMap<QString, std::int64_t>{{QStringLiteral("T"), c.restored}},
                     result);
    EXPECT_EQ(result.tablesCompared, 1);
    EXPECT_EQ(result.changedDuringBackup,
              c.changed ? QStringList{QStringLiteral("T")} : QStringList());
    expectRowCountFinding(result.findings, c.finding);
}

INSTANTIATE_TEST_SUITE_P(
    Backup, RowCountComparison,
    ::testing::Values(CountCase{"Unchanged", 5, 5, 5, false, ""},
                      CountCase{"UnchangedButDifferent", 5, 5, 4, false,
                                "T: 5 řádků v databázi, 4 v obnovené záloze"},
                      CountCase{"GrownWithin", 5, 9, 7, true, ""},
                      CountCase{"GrownAtEitherEnd", 5, 9, 9, true, ""},
                      CountCase{"ShrunkWithin", 9, 5, 6, true, ""},
                      CountCase{
                          "GrownButMore", 5, 9, 10, true,
                          "T: 5 řádků v databázi před zálohou, 9 po ní, 10 v obnovené záloze"},
                      CountCase{"ShrunkButFewer", 9, 5, 4, true,
                                "T: 9 řádků v databázi před zálohou, 5 po ní, 4 v obnovené záloze"},
                      CountCase{"Missing", 5, 5, -1, false, "T: v obnovené záloze chybí"},
                      // As many rows added as deleted while the backup ran:
                      // only what the backup wrote tells.
                      CountCase{"WrittenWithTheSameCountAround", 5, 5, 6, true, "", 6},
                      CountCase{"BackedUpAsManyAsBefore", 5, 9, 5, true, "", 5},
                      CountCase{"RestoredFewerThanBackedUp", 5, 5, 4, false,
                                "T: záloha zapsala 5 řádků, v obnovené záloze je 4", 5},
                      CountCase{"RestoredWithinTheCountsButNotAsBackedUp", 5, 9, 7, true,
                                "T: záloha zapsala 6 řádků, v obnovené záloze je 7", 6}),
    [](const auto& info) { return std::string(info.param.name); });

// Room for the backup but not for the database restored from it: the
// restore stops half-way through making its scratch database, and the
// half-made file goes again.
TEST_F(Backup, ARestoreThatFillsTheDiskLeavesNoScratchFile) {
    const UnwritableFolder small(target(), UnwritableFolder::Kind::Full, QStringLiteral("512k"));
    if (!small.ready())
        GTEST_SKIP() << "cannot mount a small file system here: " << small.why().toStdString();
    const QString file = target() + QStringLiteral("/hotel.fbk");
    const CheckRun run = check(
        {QStringLiteral("backup"), file, QStringLiteral("--check"), QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    const QJsonArray findings = run.json().value(QStringLiteral("findings")).toArray();
    ASSERT_EQ(findings.size(), 1) << run.out.toStdString();
    EXPECT_EQ(findings.first().toObject().value(QStringLiteral("check")).toString(),
              QStringLiteral("restore"));
    // The backup, and its counts when the disk had room for them.
    QStringList left = targetFiles();
    left.removeAll(QStringLiteral("hotel.fbk.pocty"));
    EXPECT_EQ(left, QStringList{QStringLiteral("hotel.fbk")});
}

struct UnwritableCase {
    const char* name;
    std::optional<UnwritableFolder::Kind> kind; // none: the folder is missing
    const char* message;                        // what the error must say besides the file's name
};

class UnwritableTarget : public Backup, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableTarget, GivesAClearErrorAndLeavesNoFile) {
    std::optional<UnwritableFolder> folder;
    if (GetParam().kind) {
        folder.emplace(target(), *GetParam().kind);
        if (!folder->ready())
            GTEST_SKIP() << "cannot make a folder unwritable here: " << folder->why().toStdString();
    }
    const QString file = target() + QStringLiteral("/hotel.fbk");
    const CheckRun run = check({QStringLiteral("backup"), file});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(file) || run.err.contains(target())) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(GetParam().message))) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(targetFiles(), QStringList());

    const CheckRun json = check({QStringLiteral("backup"), file, QStringLiteral("--json")});
    EXPECT_EQ(json.exitCode, 2);
    const QJsonObject report = json.json();
    EXPECT_FALSE(report.value(QStringLiteral("ok")).toBool());
    EXPECT_FALSE(report.value(QStringLiteral("error")).toString().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
}

INSTANTIATE_TEST_SUITE_P(
    Backup, UnwritableTarget,
    ::testing::Values(
        UnwritableCase{"MissingFolder", std::nullopt, "neexistuje"},
        UnwritableCase{"ReadOnlyFolder", UnwritableFolder::Kind::Immutable, "Zálohu nelze zapsat"},
        UnwritableCase{"FullDisk", UnwritableFolder::Kind::Full, "Zálohu nelze zapsat"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

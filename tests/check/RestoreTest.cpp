// Restores of the sample hotel's backups into new databases through the
// service manager of the embedded engine: the restored database is the one
// that was backed up, table by table; a file that is there is never
// overwritten; a target that cannot be written leaves nothing behind.

#include "backup/Restore.h"
#include "CheckFixture.h"
#include "TableSnapshot.h"
#include "UnwritableFolder.h"
#include "backup/RestorePlacement.h"
#include "backup/RestoreService.h"

#include "SilentListener.h"
#include "db/Database.h"
#include "db/FbApi.h"
#include "db/Statement.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>

#include <optional>

namespace {

// Takes a snapshot of the database file at path through a new local connection; it serves the
// test's own database, restored files and kept copies alike.
TableSnapshot snapshotOf(const QString& path) {
    Database database(localDatabase(path));
    return takeSnapshot(database);
}

// Compares the table names first, then adds one failure for each differing row, described against
// actual's rows, so a failing test lists every row that differs and not only the first.
void expectSameRows(const TableSnapshot& expected, const TableSnapshot& actual) {
    EXPECT_EQ(actual.keys(), expected.keys());
    for (const RowChange& c : diffSnapshots(expected, actual))
        ADD_FAILURE() << c.describe(actual.value(c.table)).toStdString();
}

// Gives the whole file, or an empty array when it cannot be opened, so a missing file compares
// equal to an empty one; tests that need the file to exist check that separately with
// QFileInfo::exists.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Backups go to hotel.fbk in the test's folder; tests that need a folder of their own restore into
// the "target" subfolder.
class Restore : public CheckTest {
  protected:
    QString backupFile() const { return dir_.filePath(QStringLiteral("hotel.fbk")); }
    QString target() const { return dir_.filePath(QStringLiteral("target")); }
    // Hidden entries are listed too, so a leftover file whose name starts with a dot still fails
    // the checks that the target folder is empty.
    QStringList targetFiles() const {
        return QDir(target()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // A backup of the test's database, as the check program writes it.
    void backUp() {
        // An ASSERT inside this void helper only returns from the helper, which is why every
        // caller wraps backUp() in ASSERT_NO_FATAL_FAILURE to stop the test itself.
        const CheckRun run = check({QStringLiteral("backup"), backupFile()});
        ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    }
};

TEST_F(Restore, GivesBackTheDatabaseAsItWasBeforeTheFullRun) {
    // Taken before the backup, so the restored database must match this state and not the one
    // after the full run.
    const TableSnapshot before = snapshotOf(dbPath());
    ASSERT_NO_FATAL_FAILURE(backUp());
    fullRun(1);
    db_.close();
    // Without a change between the backup and now, a restore that gave back the current database
    // would pass the comparison below as well.
    ASSERT_FALSE(diffSnapshots(before, snapshotOf(dbPath())).isEmpty())
        << "the full run changed nothing to restore";

    const QString restored = dir_.filePath(QStringLiteral("restored.fdb"));
    const CheckRun run =
        check({QStringLiteral("restore"), backupFile(), restored, QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const QJsonObject report = run.json();
    // QJsonObject keys come back sorted, so this checks the exact set of keys and nothing more.
    EXPECT_EQ(QStringList(report.keys()),
              (QStringList{
                  QStringLiteral("check"), QStringLiteral("counts_file"),
                  QStringLiteral("database"), QStringLiteral("file"), QStringLiteral("findings"),
                  QStringLiteral("left_behind"), QStringLiteral("ok"), QStringLiteral("placement"),
                  QStringLiteral("placement_withheld"), QStringLiteral("seconds"),
                  QStringLiteral("source"), QStringLiteral("tables"), QStringLiteral("target")}));
    // Of this database: the same file, as the counts name it.
    EXPECT_EQ(report.value(QStringLiteral("source")).toObject().value(QStringLiteral("file")),
              report.value(QStringLiteral("database")).toObject().value(QStringLiteral("file")));
    // With an explicit target in the test's folder, placement_withheld is null.
    EXPECT_TRUE(report.value(QStringLiteral("placement_withheld")).isNull());
    EXPECT_TRUE(report.value(QStringLiteral("ok")).toBool());
    // The backup's own counts came with it.
    EXPECT_EQ(report.value(QStringLiteral("check")).toString(), QStringLiteral("backup_counts"));
    // The counts file is the backup's path with ".pocty" appended, e.g. .../hotel.fbk.pocty.
    EXPECT_EQ(report.value(QStringLiteral("counts_file")).toString(),
              backupFile() + QStringLiteral(".pocty"));
    EXPECT_EQ(report.value(QStringLiteral("file")).toString(), backupFile());
    EXPECT_EQ(report.value(QStringLiteral("target")).toString(), restored);
    EXPECT_EQ(report.value(QStringLiteral("findings")).toArray(), QJsonArray());
    // The default of -1 makes a missing or non-numeric value fail the check, not just a negative
    // one.
    EXPECT_GE(report.value(QStringLiteral("seconds")).toDouble(-1), 0);

    const TableSnapshot restoredRows = snapshotOf(restored);
    expectSameRows(before, restoredRows);
    // Each table with the rows the restore reported and the rows counted.
    const QJsonObject tables = report.value(QStringLiteral("tables")).toObject();
    // The report names exactly the tables that the restored file holds.
    EXPECT_EQ(QStringList(tables.keys()), QStringList(restoredRows.keys()));
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        const QJsonObject table = it->toObject();
        // The -1 default makes a null "counted", which is what a table missing from the restored
        // database would give, fail here.
        EXPECT_GE(table.value(QStringLiteral("counted")).toInteger(-1), 0)
            << it.key().toStdString();
        // The JSON values are compared as they stand, so a null on either side against a number
        // fails as well.
        EXPECT_EQ(table.value(QStringLiteral("restored")), table.value(QStringLiteral("counted")))
            << it.key().toStdString();
    }
    // Ties the report's count to an independent one: the CISSLUZ rows in the snapshot taken before
    // the backup.
    EXPECT_EQ(tables.value(QStringLiteral("CISSLUZ"))
                  .toObject()
                  .value(QStringLiteral("counted"))
                  .toInteger(-1),
              before.value(QStringLiteral("CISSLUZ")).rows.size());
}

// The deployment commands of a restore's report, run as an operator pastes
// them into a shell, line by line; the shell's exit code.
int runDeployment(const QString& report) {
    // Takes the report from its heading on, splits it into non-empty lines, drops the heading line
    // and hands the rest to sh -c as one script; the backslash-newline endings join each chain
    // back together as the shell reads it.
    const qsizetype heading = report.indexOf(QStringLiteral("Nasazení obnovené databáze"));
    // Records the failure and gives -1, so a caller's ASSERT_EQ(..., 0) stops the test and a
    // caller's EXPECT_NE(..., 0) does not pass silently.
    if (heading < 0) {
        ADD_FAILURE() << "no deployment commands: " << report.toStdString();
        return -1;
    }
    QStringList commands = report.mid(heading).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    commands.removeFirst();
    QProcess shell;
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), commands.join(QLatin1Char('\n'))});
    // A shell still running after 30 seconds also counts as -1, never as success.
    if (!shell.waitForFinished(30000))
        return -1;
    return shell.exitCode();
}

// Without a target the database goes beside the backup, and the commands the
// report gives put it in the hotel database's place, keeping the old file. A
// second restore into the same folder keeps its old file under a name of its
// own: the first one's kept file stays as it was.
TEST_F(Restore, BesideTheBackupAndTheCommandsPutItInPlaceTwice) {
    // The backup comes first, so backedUp is the state the restore must bring back; the full run
    // then makes `updated` differ from it.
    ASSERT_NO_FATAL_FAILURE(backUp());
    const TableSnapshot backedUp = snapshotOf(dbPath());
    fullRun();
    db_.close();
    const TableSnapshot updated = snapshotOf(dbPath());

    // With no target, the name is built from the backup's base name in the database's folder:
    // backup hotel.fbk, database in the same folder, gives hotel-obnova.fdb there.
    const CheckRun run = check({QStringLiteral("restore"), backupFile()});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const QString restored = dir_.filePath(QStringLiteral("hotel-obnova.fdb"));
    EXPECT_TRUE(QFileInfo::exists(restored));
    // Text output carries the plain-line progress, and with no total known beforehand it counts
    // tables without "/n".
    EXPECT_TRUE(run.out.contains(QStringLiteral("Obnova: tabulka 1 "))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Obnovená databáze: ") + restored))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Kontrola: s počty uloženými při zálohování v ") +
                                 backupFile() + QStringLiteral(".pocty")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Výsledek: obnova došla do konce a obnovená "
                                                "databáze má v každé tabulce tolik řádků a tolik "
                                                "objektů, kolik jich měla zálohovaná databáze.")))
        << run.out.toStdString();
    ASSERT_EQ(runDeployment(run.out), 0);

    // The kept name comes from the database's own base name: test.fdb gives test-pred-obnovou.fdb.
    const QString firstKept = dir_.filePath(QStringLiteral("test-pred-obnovou.fdb"));
    // The database name now holds the backed-up rows, the kept file holds the rows of the full
    // run, and the restored name is gone because the commands moved it in.
    expectSameRows(backedUp, snapshotOf(dbPath()));
    expectSameRows(updated, snapshotOf(firstKept));
    EXPECT_FALSE(QFileInfo::exists(restored));
    // Saved so the second deployment can be shown to leave the first kept file byte for byte.
    const QByteArray firstKeptBytes = bytesOf(firstKept);

    const CheckRun second = check({QStringLiteral("restore"), backupFile()});
    ASSERT_EQ(second.exitCode, 0) << second.out.toStdString() << second.err.toStdString();
    // test-pred-obnovou.fdb is taken now, so the second report names its kept file with the -2
    // suffix.
    EXPECT_TRUE(second.out.contains(QStringLiteral("test-pred-obnovou-2.fdb")))
        << second.out.toStdString();
    ASSERT_EQ(runDeployment(second.out), 0);
    expectSameRows(backedUp, snapshotOf(dbPath()));
    EXPECT_EQ(bytesOf(firstKept), firstKeptBytes);
    // The second kept file is the database the first deployment put in place, so it holds the
    // backed-up rows too.
    expectSameRows(backedUp, snapshotOf(dir_.filePath(QStringLiteral("test-pred-obnovou-2.fdb"))));
    EXPECT_FALSE(QFileInfo::exists(restored));
}

// Followed again, or after the kept name was taken meanwhile, the commands
// stop at the step that cannot be done and the database stays in place.
TEST_F(Restore, CommandsThatCannotBeDoneLeaveTheDatabaseInPlace) {
    ASSERT_NO_FATAL_FAILURE(backUp());
    // The test's own connection is closed before the restore and before the deployment commands
    // run.
    db_.close();
    const CheckRun run = check({QStringLiteral("restore"), backupFile()});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    // Someone's file at the kept name since the report was printed.
    QFile someone(dir_.filePath(QStringLiteral("test-pred-obnovou.fdb")));
    ASSERT_TRUE(someone.open(QIODevice::WriteOnly));
    someone.write("someone's file");
    someone.close();
    const QByteArray database = bytesOf(dbPath());

    EXPECT_NE(runDeployment(run.out), 0);
    // The database, the stranger's file and the restored file are all as they were before the
    // commands ran.
    EXPECT_EQ(bytesOf(dbPath()), database);
    EXPECT_EQ(bytesOf(someone.fileName()), QByteArray("someone's file"));
    EXPECT_TRUE(QFileInfo::exists(dir_.filePath(QStringLiteral("hotel-obnova.fdb"))));
}

// The hotel's database on a file system of its own (a tmpfs of size), the
// backup and the restored database on another: the commands copy the
// restored file beside the database before the one rename.
class DeploymentAcrossFileSystems : public Restore {
  protected:
    // Moves the test's database onto a tmpfs of the given size and points
    // the check program at it there; false (and a skip) when no tmpfs can
    // be mounted here.
    bool moveDatabaseOntoTmpfs(const QString& size) {
        db_.close();
        // Mounts a tmpfs of the given size at the test's "disk" folder; ready() is false when no
        // tmpfs can be mounted, and why() gives the reason that the caller prints with the skip.
        disk_.emplace(dir_.filePath(QStringLiteral("disk")), UnwritableFolder::Kind::Full, size);
        if (!disk_->ready())
            return false;
        const QString moved = hotel();
        // The database now exists only on the tmpfs, so the restored file in the test's folder
        // lies on another file system.
        if (!QFile::copy(dbPath(), moved) || !QFile::remove(dbPath()))
            return false;
        // The check program and snapshotOf(hotel()) both use the moved file from here on.
        pointAliasAt(settingsDir(), moved);
        return true;
    }
    QString hotel() const { return dir_.filePath(QStringLiteral("disk/hotel.fdb")); }
    QStringList diskFiles() const {
        return QDir(dir_.filePath(QStringLiteral("disk")))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // Optional so that the mount is made only by tests that call moveDatabaseOntoTmpfs; as a
    // member it lasts as long as the test's fixture.
    std::optional<UnwritableFolder> disk_;
};

// 64 MB leaves room on the tmpfs for the database, the copy beside it and the kept name.
TEST_F(DeploymentAcrossFileSystems, CopiesBesideTheDatabaseFirstAndRenames) {
    if (!moveDatabaseOntoTmpfs(QStringLiteral("64m")))
        GTEST_SKIP() << "no tmpfs here: " << disk_->why().toStdString();
    ASSERT_NO_FATAL_FAILURE(backUp());
    const TableSnapshot backedUp = snapshotOf(hotel());
    // The hotel goes on after the backup: the file kept aside is this one.
    {
        Database changed(localDatabase(hotel()));
        changed.open();
        fb::Transaction t = changed.startStatementTransaction();
        fb::Statement(changed.attachment(), t.get(),
                      QStringLiteral("create table AFTER_BACKUP (A integer)"))
            .execute();
        t.commit();
    }
    const TableSnapshot before = snapshotOf(hotel());
    const QString restored = dir_.filePath(QStringLiteral("restored.fdb"));
    const CheckRun run = check({QStringLiteral("restore"), backupFile(), restored});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    // The restored file lies on another file system, so the commands take the form that copies it
    // beside the database with cp -T first.
    EXPECT_TRUE(run.out.contains(QStringLiteral("cp -T")));
    ASSERT_EQ(runDeployment(run.out), 0) << run.out.toStdString();
    expectSameRows(backedUp, snapshotOf(hotel()));
    expectSameRows(before,
                   snapshotOf(dir_.filePath(QStringLiteral("disk/hotel-pred-obnovou.fdb"))));
    EXPECT_FALSE(QFileInfo::exists(restored));
    // The temporary copy was renamed onto hotel.fdb, and the restored file was removed by the
    // final rm, so only the database and its kept file remain on the tmpfs.
    EXPECT_EQ(diskFiles(),
              (QStringList{QStringLiteral("hotel-pred-obnovou.fdb"), QStringLiteral("hotel.fdb")}));
}

// No room beside the database for the copy: the chain stops at the copy,
// removes what it began, and the hotel's file is as it was, under its name
// only.
TEST_F(DeploymentAcrossFileSystems, AFullDiskStopsTheChainAndLeavesTheDatabase) {
    const qint64 size = QFileInfo(dbPath()).size();
    // The tmpfs holds one and a half times the database: a 2048 KiB file gives (2097152 + 1048576)
    // / 1024 = 3072k, room for the database but not for a full second copy beside it.
    if (!moveDatabaseOntoTmpfs(QStringLiteral("%1k").arg((size + size / 2) / 1024)))
        GTEST_SKIP() << "no tmpfs here: " << disk_->why().toStdString();
    ASSERT_NO_FATAL_FAILURE(backUp());
    const QString restored = dir_.filePath(QStringLiteral("restored.fdb"));
    const CheckRun run = check({QStringLiteral("restore"), backupFile(), restored});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    // As the commands find it (the restore's look at the database's
    // identity is an attach, which the header page counts).
    const QByteArray database = bytesOf(hotel());
    EXPECT_NE(runDeployment(run.out), 0) << run.out.toStdString();
    EXPECT_EQ(bytesOf(hotel()), database);
    // The partial copy was removed by the rm -f branch, and the chain stopped before ln, so no
    // kept file exists either.
    EXPECT_EQ(diskFiles(), QStringList{QStringLiteral("hotel.fdb")});
    // The final rm never ran, so the restored file stays for another attempt.
    EXPECT_TRUE(QFileInfo::exists(restored));
}

struct ExistingCase {
    const char* name;
    const char* target; // empty: the default name beside the backup
    bool database;      // a database stands there, else a file of text
};

class RestoreOntoExisting : public Restore, public ::testing::WithParamInterface<ExistingCase> {};

// Whatever stands at the target, the restore must refuse with exit 2 in both text and JSON form
// and leave the file's bytes untouched.
TEST_P(RestoreOntoExisting, IsExitTwoAndLeavesTheFileAsItWas) {
    ASSERT_NO_FATAL_FAILURE(backUp());
    // An empty target means the name the program chooses, hotel-obnova.fdb beside the backup and
    // the database in the test's folder.
    const QString there = dir_.filePath(
        QString::fromUtf8(*GetParam().target ? GetParam().target : "hotel-obnova.fdb"));
    if (GetParam().database) {
        // In the TheHotelDatabase case the target is the test's database itself, so there is
        // nothing to copy there.
        if (there != dbPath()) {
            ASSERT_TRUE(QFile::copy(dbPath(), there));
        }
    } else {
        QFile file(there);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("someone's file");
    }
    const QByteArray bytes = bytesOf(there);

    QStringList arguments{QStringLiteral("restore"), backupFile()};
    // The target is passed only when one is given, so the AtTheDefaultName case exercises the
    // program's own choice of name.
    if (*GetParam().target)
        arguments << there;
    const CheckRun run = check(arguments);
    EXPECT_EQ(run.exitCode, 2) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(
        QStringLiteral("Soubor %1 již existuje; obnova jej nepřepíše.").arg(there)))
        << run.err.toStdString();
    EXPECT_EQ(bytesOf(there), bytes);

    // `<<` appends to `arguments` in place, so this is the same command with --json added.
    const CheckRun json = check(arguments << QStringLiteral("--json"));
    EXPECT_EQ(json.exitCode, 2);
    const QJsonObject report = json.json();
    // The default of true makes a missing "ok" fail the check as well.
    EXPECT_FALSE(report.value(QStringLiteral("ok")).toBool(true));
    EXPECT_EQ(report.value(QStringLiteral("target")).toString(), there);
    EXPECT_TRUE(report.value(QStringLiteral("error")).toString().contains(QStringLiteral("již")));
    EXPECT_EQ(bytesOf(there), bytes);
}

INSTANTIATE_TEST_SUITE_P(Restore, RestoreOntoExisting,
                         ::testing::Values(ExistingCase{"AFile", "mine.fdb", false},
                                           ExistingCase{"ADatabase", "mine.fdb", true},
                                           ExistingCase{"AtTheDefaultName", "", false},
                                           ExistingCase{"TheHotelDatabase", "test.fdb", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Restore, AMissingBackupIsExitTwo) {
    const QString missing = dir_.filePath(QStringLiteral("none.fbk"));
    const CheckRun run = check({QStringLiteral("restore"), missing});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Záloha %1 neexistuje.").arg(missing)))
        << run.err.toStdString();
    // A missing backup leaves no file at the default name either.
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("none-obnova.fdb"))));
}

// A server that cannot be reached is not taken for one that holds the
// target already.
TEST_F(Restore, AServerThatCannotBeReachedIsExitTwo) {
    // The listener is gone when the block ends, leaving a port number that nothing in this test
    // listens on.
    int port = 0;
    {
        SilentListener closed;
        port = closed.port();
    }
    ASSERT_GT(port, 0);
    pointAliasAt(settingsDir(), QStringLiteral("127.0.0.1/%1:/srv/hotel.fdb").arg(port));
    // The backup path does not exist here; the run fails at the service manager before anything
    // else, and the report still gives the target it chose.
    const CheckRun run = check(
        {QStringLiteral("restore"), QStringLiteral("/srv/hotel.fbk"), QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 2);
    const QJsonObject report = run.json();
    const QString error = report.value(QStringLiteral("error")).toString();
    // The error names the service manager address: the connection's host and port followed by
    // ":service_mgr".
    EXPECT_TRUE(error.startsWith(
        QStringLiteral("Nelze se připojit ke správci služeb serveru (127.0.0.1/%1:service_mgr): ")
            .arg(port)))
        << error.toStdString();
    EXPECT_EQ(report.value(QStringLiteral("target")).toString(),
              QStringLiteral("/srv/hotel-obnova.fdb"));
}

struct UnwritableCase {
    const char* name;
    std::optional<UnwritableFolder::Kind> kind; // none: the folder is missing
    const char* message;
};

class RestoreToUnwritable : public Restore, public ::testing::WithParamInterface<UnwritableCase> {};

// For each way the target folder can be unusable, the restore must end with exit 2 and leave the
// folder as empty as it found it, in text and JSON form.
TEST_P(RestoreToUnwritable, IsExitTwoAndLeavesNothing) {
    ASSERT_NO_FATAL_FAILURE(backUp());
    std::optional<UnwritableFolder> folder;
    if (GetParam().kind) {
        // The folder is made unusable in the given way; when that cannot be done on this machine
        // the test is skipped rather than failed.
        folder.emplace(target(), *GetParam().kind);
        if (!folder->ready())
            GTEST_SKIP() << "cannot make a folder unwritable here: " << folder->why().toStdString();
    }
    const QString restored = target() + QStringLiteral("/restored.fdb");
    const CheckRun run = check({QStringLiteral("restore"), backupFile(), restored});
    EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(GetParam().message))) << run.err.toStdString();
    // Nothing was left behind, so the message does not ask the operator to delete anything.
    EXPECT_FALSE(run.err.contains(QStringLiteral("smažte"))) << run.err.toStdString();
    // Also holds for the missing folder, since listing a folder that does not exist gives an empty
    // list.
    EXPECT_EQ(targetFiles(), QStringList());

    const CheckRun json =
        check({QStringLiteral("restore"), backupFile(), restored, QStringLiteral("--json")});
    EXPECT_EQ(json.exitCode, 2);
    const QJsonObject report = json.json();
    // A failed restore reports fewer keys than a successful one: no tables, counts, placement or
    // timing.
    EXPECT_EQ(QStringList(report.keys()),
              (QStringList{QStringLiteral("error"), QStringLiteral("file"),
                           QStringLiteral("findings"), QStringLiteral("left_behind"),
                           QStringLiteral("ok"), QStringLiteral("target")}));
    EXPECT_EQ(report.value(QStringLiteral("left_behind")).toArray(), QJsonArray());
    EXPECT_EQ(targetFiles(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Restore, RestoreToUnwritable,
    ::testing::Values(UnwritableCase{"MissingFolder", std::nullopt, "neexistuje"},
                      UnwritableCase{"ReadOnlyFolder", UnwritableFolder::Kind::Immutable,
                                     "nelze obnovit do"},
                      UnwritableCase{"FullDisk", UnwritableFolder::Kind::Full, "nelze obnovit do"}),
    [](const auto& info) { return std::string(info.param.name); });

// What the restore reports of each table, from the lines the service gives
// (as the embedded engine's restore writes them), beside what the restored
// database holds.
TEST(RestoredRows, ReadsTheRestoresOwnLines) {
    // Each line comes with the table whose data it belongs to, empty before the data begins.
    RestoredRowsReader reader;
    for (const auto& [table, line] : QList<std::pair<QString, QString>>{
             {{}, QStringLiteral("gbak:created database /x/y.fdb, page_size 8192 bytes ")},
             {{}, QStringLiteral("gbak:restoring table T1 ")},
             {{}, QStringLiteral("gbak:    restoring column ID ")},
             {{}, QStringLiteral("gbak:restoring table EMPTY_T ")},
             {{}, QStringLiteral("gbak:restoring table ERROR_LOG ")},
             {QStringLiteral("T1"), QStringLiteral("gbak:restoring data for table T1 ")},
             {QStringLiteral("T1"), QStringLiteral("gbak:   10000 records restored ")},
             {QStringLiteral("T1"), QStringLiteral("gbak:   25002 records restored ")},
             {QStringLiteral("ERROR_LOG"), QStringLiteral("gbak:restoring data for table "
                                                          "ERROR_LOG ")},
             {QStringLiteral("ERROR_LOG"), QStringLiteral("gbak:   2 records restored ")},
             {QStringLiteral("ERROR_LOG"), QStringLiteral("gbak:creating indexes ")},
         })
        reader.read(table, line);
    // A table named by "restoring table" but with no data lines counts 0, as EMPTY_T does. A later
    // "records restored" line replaces the earlier one, so T1 gives 25002 and not 35002. Column
    // and index lines name no table.
    EXPECT_EQ(reader.rows(), (QMap<QString, std::int64_t>{{QStringLiteral("EMPTY_T"), 0},
                                                          {QStringLiteral("ERROR_LOG"), 2},
                                                          {QStringLiteral("T1"), 25002}}));
}

struct CompareCase {
    const char* name;
    std::optional<std::int64_t> restored; // none: the restore did not name the table
    std::optional<std::int64_t> counted;  // none: no such table in the restored database
    const char* finding;                  // empty for none
};

class RestoredRowComparison : public ::testing::TestWithParam<CompareCase> {};

TEST_P(RestoredRowComparison, FindsEveryTableWhoseRowsDiffer) {
    // Table A is equal on both sides in every case; T carries the case, and both keys must appear
    // in result.tables even when T is missing from one side.
    const CompareCase& c = GetParam();
    QMap<QString, std::int64_t> reported{{QStringLiteral("A"), 3}};
    QMap<QString, std::int64_t> counted{{QStringLiteral("A"), 3}};
    if (c.restored)
        reported.insert(QStringLiteral("T"), *c.restored);
    if (c.counted)
        counted.insert(QStringLiteral("T"), *c.counted);
    RestoreResult result;
    compareRestoredRows(reported, counted, result);

    EXPECT_EQ(result.tables.keys(), (QList<QString>{QStringLiteral("A"), QStringLiteral("T")}));
    EXPECT_EQ(result.tables.value(QStringLiteral("T")).restored, c.restored);
    EXPECT_EQ(result.tables.value(QStringLiteral("T")).counted, c.counted);
    // An empty c.finding means that no row-count finding may appear.
    expectRowCountFinding(result.findings, c.finding);
}

// Each side can be missing; a 5 against 4 gives a finding that names both counts, while 0 against
// 0 gives none.
INSTANTIATE_TEST_SUITE_P(
    Restore, RestoredRowComparison,
    ::testing::Values(CompareCase{"Equal", 5, 5, ""}, CompareCase{"EmptyTable", 0, 0, ""},
                      CompareCase{"FewerThanRestored", 5, 4,
                                  "T: obnova zapsala 5 řádků, v obnovené databázi je 4"},
                      CompareCase{"MoreThanRestored", 0, 1,
                                  "T: obnova zapsala 0 řádků, v obnovené databázi je 1"},
                      CompareCase{"MissingFromTheDatabase", 5, std::nullopt,
                                  "T: obnova zapsala 5 řádků, v obnovené databázi tabulka chybí"},
                      CompareCase{
                          "NotNamedByTheRestore", std::nullopt, 2,
                          "T: obnova o tabulce nic neuvedla, v obnovené databázi jsou 2 řádky"}),
    [](const auto& info) { return std::string(info.param.name); });

struct PlacementCase {
    const char* name;
    const char* connection;
    const char* restored;
    bool databaseExists;
    const char* text; // after the heading
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, SaysHowToPutTheRestoredDatabaseInPlace) {
    const PlacementCase& c = GetParam();
    // The alias, the connection string, the restored file's path and whether the database file
    // still exists decide the form of the instructions.
    const QString text =
        placementInstructions(QStringLiteral("VLH"), QString::fromUtf8(c.connection),
                              QString::fromUtf8(c.restored), c.databaseExists);
    EXPECT_EQ(text, QStringLiteral("Nasazení obnovené databáze (nejdříve ukončete na všech "
                                   "počítačích všechny programy, které s databází pracují):\n") +
                        QString::fromUtf8(c.text));
}

// Each step is joined by && so that any failure stops the chain before the database name changes.
// ln gives the old file its kept name, chown and chmod copy its owner and mode onto the new file,
// -ef checks that the link took, and mv -T replaces the name. A file in another folder is copied
// in first, and a failed copy is removed. Names with blanks are single-quoted, with ' written as
// '\''. Aliases get a config line instead, and a Windows server path gets rename instructions in
// words.
INSTANTIATE_TEST_SUITE_P(
    Restore, Placement,
    ::testing::Values(
        // In the database's folder: a rename, after the old file got its
        // second name.
        PlacementCase{
            "LocalFile", "/srv/velmora/hotel.fdb", "/srv/velmora/hotel-obnova.fdb", true,
            "  ln /srv/velmora/hotel.fdb /srv/velmora/hotel-pred-obnovou.fdb && \\\n"
            "  chown --reference=/srv/velmora/hotel.fdb /srv/velmora/hotel-obnova.fdb && \\\n"
            "  chmod --reference=/srv/velmora/hotel.fdb /srv/velmora/hotel-obnova.fdb && \\\n"
            "  [ /srv/velmora/hotel.fdb -ef /srv/velmora/hotel-pred-obnovou.fdb ] && \\\n"
            "  mv -T /srv/velmora/hotel-obnova.fdb /srv/velmora/hotel.fdb\n"},
        // Elsewhere: copied beside the database first, the copy removed
        // when it fails.
        PlacementCase{
            "LocalFileElsewhere", "/srv/velmora/hotel.fdb", "/srv/b/hotel-obnova.fdb", true,
            "  [ ! -e /srv/velmora/hotel-nasazovana.fdb ] && "
            "[ ! -L /srv/velmora/hotel-nasazovana.fdb ] && \\\n"
            "  { cp -T /srv/b/hotel-obnova.fdb /srv/velmora/hotel-nasazovana.fdb || "
            "{ rm -f /srv/velmora/hotel-nasazovana.fdb; false; }; } && \\\n"
            "  sync /srv/velmora/hotel-nasazovana.fdb && \\\n"
            "  ln /srv/velmora/hotel.fdb /srv/velmora/hotel-pred-obnovou.fdb && \\\n"
            "  chown --reference=/srv/velmora/hotel.fdb /srv/velmora/hotel-nasazovana.fdb && \\\n"
            "  chmod --reference=/srv/velmora/hotel.fdb /srv/velmora/hotel-nasazovana.fdb && \\\n"
            "  [ /srv/velmora/hotel.fdb -ef /srv/velmora/hotel-pred-obnovou.fdb ] && \\\n"
            "  mv -T /srv/velmora/hotel-nasazovana.fdb /srv/velmora/hotel.fdb && \\\n"
            "  rm /srv/b/hotel-obnova.fdb\n"},
        PlacementCase{"LocalFileGone", "/srv/velmora/hotel.fdb", "/srv/velmora/hotel-obnova.fdb",
                      false,
                      "  ln /srv/velmora/hotel-obnova.fdb /srv/velmora/hotel.fdb && \\\n"
                      "  [ /srv/velmora/hotel-obnova.fdb -ef /srv/velmora/hotel.fdb ] && \\\n"
                      "  rm /srv/velmora/hotel-obnova.fdb\n"},
        PlacementCase{
            "LocalFileWithBlanks", "/srv/Hotel Velmora/hotel.fdb",
            "/srv/Hotel Velmora/John's hotel.fdb", false,
            "  ln '/srv/Hotel Velmora/John'\\''s hotel.fdb' '/srv/Hotel Velmora/hotel.fdb' && \\\n"
            "  [ '/srv/Hotel Velmora/John'\\''s hotel.fdb' -ef '/srv/Hotel Velmora/hotel.fdb' ] && "
            "\\\n"
            "  rm '/srv/Hotel Velmora/John'\\''s hotel.fdb'\n"},
        PlacementCase{"LocalAlias", "hotel", "/srv/b/hotel-obnova.fdb", false,
                      "  v databases.conf Firebirdu tohoto počítače (pro hotelovou aplikaci "
                      "i tento program): hotel = /srv/b/hotel-obnova.fdb\n"},
        // The server's administrator gets the server's file names.
        PlacementCase{
            "ServerFile", "hotelserver/3051:/srv/hotel.fdb", "/srv/b/hotel-obnova.fdb", false,
            "na serveru (správce serveru, v příkazovém řádku serveru):\n"
            "  [ ! -e /srv/hotel-nasazovana.fdb ] && [ ! -L /srv/hotel-nasazovana.fdb ] && \\\n"
            "  { cp -T /srv/b/hotel-obnova.fdb /srv/hotel-nasazovana.fdb || "
            "{ rm -f /srv/hotel-nasazovana.fdb; false; }; } && \\\n"
            "  sync /srv/hotel-nasazovana.fdb && \\\n"
            "  ln /srv/hotel.fdb /srv/hotel-pred-obnovou.fdb && \\\n"
            "  chown --reference=/srv/hotel.fdb /srv/hotel-nasazovana.fdb && \\\n"
            "  chmod --reference=/srv/hotel.fdb /srv/hotel-nasazovana.fdb && \\\n"
            "  [ /srv/hotel.fdb -ef /srv/hotel-pred-obnovou.fdb ] && \\\n"
            "  mv -T /srv/hotel-nasazovana.fdb /srv/hotel.fdb && \\\n"
            "  rm /srv/b/hotel-obnova.fdb\n"
            "nebo, bez přesunu souborů, připojte hotelovou aplikaci i tento program k "
            "obnovenému souboru:\n"
            "  v aliases.conf vedle programu: VLH = "
            "hotelserver/3051:/srv/b/hotel-obnova.fdb\n"},
        PlacementCase{"ServerWindowsFile", "hotelserver:C:\\Velmora\\HOTEL.FDB",
                      "C:\\Velmora\\HOTEL-obnova.fdb", false,
                      "na serveru (správce serveru): soubor C:\\Velmora\\HOTEL.FDB přejmenujte "
                      "na C:\\Velmora\\HOTEL-pred-obnovou.fdb a soubor "
                      "C:\\Velmora\\HOTEL-obnova.fdb na C:\\Velmora\\HOTEL.FDB\n"
                      "nebo, bez přesunu souborů, připojte hotelovou aplikaci i tento program k "
                      "obnovenému souboru:\n"
                      "  v aliases.conf vedle programu: VLH = "
                      "hotelserver:C:\\Velmora\\HOTEL-obnova.fdb\n"},
        PlacementCase{"ServerAlias", "hotelserver:velmora", "D:\\zalohy\\hotel-obnova.fdb", false,
                      "  v databases.conf serveru (pro hotelovou aplikaci i tento program): "
                      "velmora = D:\\zalohy\\hotel-obnova.fdb\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// In the database's folder, where putting it in place is a rename; beside
// the backup when the database is known by an alias only.
TEST(DefaultRestoreTarget, IsInTheDatabasesFolder) {
    // When the database has a folder, the target goes there under the backup's base name:
    // /srv/b/hotel.fbk with /srv/velmora/hotel.fdb gives /srv/velmora/hotel-obnova.fdb. The
    // backup's lowercase base name is kept even when the database's is uppercase.
    EXPECT_EQ(defaultRestoreTarget(QStringLiteral("/srv/b/hotel.fbk"),
                                   QStringLiteral("/srv/velmora/hotel.fdb")),
              QStringLiteral("/srv/velmora/hotel-obnova.fdb"));
    EXPECT_EQ(defaultRestoreTarget(QStringLiteral("D:\\zalohy\\hotel.fbk"),
                                   QStringLiteral("C:\\Velmora\\HOTEL.FDB")),
              QStringLiteral("C:\\Velmora\\hotel-obnova.fdb"));
    // An alias has no folder, so the target goes beside the backup.
    EXPECT_EQ(defaultRestoreTarget(QStringLiteral("/srv/b/hotel.fbk"), QStringLiteral("velmora")),
              QStringLiteral("/srv/b/hotel-obnova.fdb"));
}

TEST(DefaultRestoreTarget, IsBesideTheBackup) {
    // Only a final .fbk is removed, in either case, and -obnova.fdb is appended; any other
    // extension, such as .zaloha, stays in the name.
    EXPECT_EQ(defaultRestoreTarget(QStringLiteral("/srv/b/hotel-20121231-180509.fbk")),
              QStringLiteral("/srv/b/hotel-20121231-180509-obnova.fdb"));
    EXPECT_EQ(defaultRestoreTarget(QStringLiteral("C:\\Zalohy\\HOTEL.FBK")),
              QStringLiteral("C:\\Zalohy\\HOTEL-obnova.fdb"));
    EXPECT_EQ(defaultRestoreTarget(QStringLiteral("/srv/b/hotel.zaloha")),
              QStringLiteral("/srv/b/hotel.zaloha-obnova.fdb"));
}

} // namespace

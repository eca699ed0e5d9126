// The check program against a private Firebird server on loopback: other
// computers' attachments, and a backup written and restored by the server
// through its service manager, also for a user whose password has a Czech
// letter.

#include "CheckFixture.h"
#include "OnSuiteServer.h"
#include "UnwritableFolder.h"

#include "TableSnapshot.h"
#include "backup/Backup.h"
#include "backup/Progress.h"
#include "backup/RestoreService.h"
#include "db/Database.h"
#include "db/EngineError.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

namespace {

class OnServer : public OnSuiteServer<CheckTest, OnServer> {
  protected:
    void setUpOnServer() override {
        pointAliasAt(settingsDir(), server().connectionString(dbPath()));
        QFile ini(dir_.filePath(QStringLiteral("DPH.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Params]\nAlias=VLH\nUser=SYSDBA\nPassword=%1\n")
                      .arg(server().password())
                      .toUtf8());
    }

    // A connection of "another computer": over the network, not embedded.
    void attachOverNetwork(Database& other) {
        other.setSettings({QStringLiteral("VLH"), QStringLiteral("SYSDBA"), server().password()},
                          server().connectionString(dbPath()));
        other.open();
    }
};

TEST_F(OnServer, AnotherComputersAttachmentIsAFinding) {
    const CheckRun clean = check({QStringLiteral("preflight"), QStringLiteral("--json")});
    ASSERT_EQ(clean.exitCode, 0) << clean.out.toStdString() << clean.err.toStdString();
    EXPECT_TRUE(clean.json().value(QStringLiteral("other_attachments")).toArray().isEmpty());

    Database other;
    attachOverNetwork(other);
    const CheckRun run = check({QStringLiteral("preflight"), QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 1);
    const QJsonArray others = run.json().value(QStringLiteral("other_attachments")).toArray();
    ASSERT_EQ(others.size(), 1) << run.out.toStdString();
    const QJsonObject attachment = others.first().toObject();
    EXPECT_EQ(attachment.value(QStringLiteral("user")).toString(), QStringLiteral("SYSDBA"));
    EXPECT_TRUE(attachment.value(QStringLiteral("address")).toString().startsWith("127.0.0.1"))
        << run.out.toStdString();
    EXPECT_TRUE(attachment.value(QStringLiteral("process")).toString().contains("check_tests"))
        << run.out.toStdString();
}

TEST_F(OnServer, BackupIsWrittenByTheServerAndRestores) {
    checkedBackup(dir_.filePath(QStringLiteral("server.fbk")));
    // The restored scratch database was dropped on the server.
    EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral("*kontrola*")}), QStringList());
}

// The program cannot look at the server's files. Databases already at the
// scratch names it would take (left by an earlier run, or anyone's) come
// through the check untouched: it takes a free name, and with every name
// taken, the restore refuses the last and the check is not made.
struct TakenNames {
    const char* name;
    int taken; // the first names that hold a database
    bool checked;
};

class ScratchNamesTaken : public OnServer, public ::testing::WithParamInterface<TakenNames> {
  protected:
    // The i-th name the check tries for the scratch database of backup.fbk.
    QString scratchName(int i) const {
        const QString stem =
            QStringLiteral("backup-kontrola-%1").arg(QCoreApplication::applicationPid());
        return dir_.filePath(i == 1 ? stem + QStringLiteral(".fdb")
                                    : stem + QStringLiteral("-%1.fdb").arg(i));
    }
    void makeMarkedDatabase(const QString& path) {
        QString why;
        ASSERT_TRUE(createEmptyDatabase(path, &why)) << why.toStdString();
        ASSERT_EQ(serverExec(path, QStringLiteral("create table MARKER (TEXT varchar(20))")),
                  QString());
        ASSERT_EQ(serverExec(path, QStringLiteral("insert into MARKER values ('not yours')")),
                  QString());
    }
};

TEST_P(ScratchNamesTaken, NoDatabaseAlreadyThereIsTouched) {
    QStringList taken;
    for (int i = 1; i <= GetParam().taken; ++i) {
        taken << scratchName(i);
        ASSERT_NO_FATAL_FAILURE(makeMarkedDatabase(taken.last()));
    }

    const CheckRun run =
        check({QStringLiteral("backup"), dir_.filePath(QStringLiteral("backup.fbk")),
               QStringLiteral("--check"), QStringLiteral("--json")});
    const QJsonObject report = run.json();
    const QJsonArray findings = report.value(QStringLiteral("findings")).toArray();
    if (GetParam().checked) {
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(findings, QJsonArray());
    } else {
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
        ASSERT_EQ(findings.size(), 1) << run.out.toStdString();
        const QJsonObject finding = findings.first().toObject();
        EXPECT_EQ(finding.value(QStringLiteral("check")).toString(), QStringLiteral("restore"));
        EXPECT_TRUE(finding.value(QStringLiteral("detail")).toString().contains(taken.last()))
            << run.out.toStdString();
    }

    for (const QString& path : taken)
        EXPECT_EQ(serverValue(path, QStringLiteral("select TEXT from MARKER")),
                  QStringLiteral("not yours"))
            << path.toStdString();
    // Nothing of the check's own is left.
    QStringList names;
    for (const QString& path : taken)
        names << QFileInfo(path).fileName();
    names.sort();
    EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral("*kontrola*")}, QDir::Files, QDir::Name),
              names);
}

INSTANTIATE_TEST_SUITE_P(Backup, ScratchNamesTaken,
                         ::testing::Values(TakenNames{"FirstName", 1, true},
                                           TakenNames{"EveryName", ScratchNameTries, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnServer, AFullDiskOnTheServerLeavesNoFile) {
    const QString target = dir_.filePath(QStringLiteral("small"));
    const UnwritableFolder small(target, UnwritableFolder::Kind::Full);
    if (!small.ready())
        GTEST_SKIP() << "cannot mount a small file system here: " << small.why().toStdString();
    const QString file = target + QStringLiteral("/hotel.fbk");
    const CheckRun run = check({QStringLiteral("backup"), file});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Zálohu nelze zapsat do ") + file))
        << run.err.toStdString();
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList());
}

// Room for the backup but not for the database restored from it. A restore
// cut short in making its database leaves a file that is no database yet:
// the program cannot remove it from here, and its report names it. One cut
// short later, in filling the database it has made, leaves a database that
// is dropped.
struct FullDiskCase {
    const char* name;
    int fillerRows; // of a kilobyte each, beyond the sample hotel
    const char* room;
    bool leavesFile;
};

class RestoreOnAFullDisk : public OnServer, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(RestoreOnAFullDisk, RemovesOrNamesTheScratchDatabase) {
    if (const int rows = GetParam().fillerRows; rows > 0) {
        ASSERT_EQ(serverExec(dbPath(), QStringLiteral("create table FILLER (TEXT varchar(1000))")),
                  QString());
        // No runs of one byte, which the backup would pack.
        ASSERT_EQ(serverExec(dbPath(), QStringLiteral("execute block as declare i integer = 0; "
                                                      "begin while (i < %1) do begin insert into "
                                                      "FILLER values (rpad('', 1000, "
                                                      "'abcdefghij')); i = i + 1; end end")
                                           .arg(rows)),
                  QString());
    }
    const QString target = dir_.filePath(QStringLiteral("small"));
    const UnwritableFolder small(target, UnwritableFolder::Kind::Full,
                                 QLatin1String(GetParam().room));
    if (!small.ready())
        GTEST_SKIP() << "cannot mount a small file system here: " << small.why().toStdString();
    const QString file = target + QStringLiteral("/hotel.fbk");
    const CheckRun run = check(
        {QStringLiteral("backup"), file, QStringLiteral("--check"), QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    const QJsonArray findings = run.json().value(QStringLiteral("findings")).toArray();
    ASSERT_EQ(findings.size(), 1) << run.out.toStdString();
    const QString detail = findings.first().toObject().value(QStringLiteral("detail")).toString();

    const QStringList left = QDir(target).entryList({QStringLiteral("*kontrola*")}, QDir::Files);
    EXPECT_EQ(!left.isEmpty(), GetParam().leavesFile) << detail.toStdString();
    for (const QString& name : left) {
        EXPECT_TRUE(detail.contains(QStringLiteral("Nedokončená zkušební databáze ") + target +
                                    QLatin1Char('/') + name +
                                    QStringLiteral(" zůstala na serveru; smažte ji ručně.")))
            << detail.toStdString();
    }
    if (left.isEmpty()) {
        EXPECT_FALSE(detail.contains(QStringLiteral("smažte"))) << detail.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(file)) << "the backup itself was written";
}

INSTANTIATE_TEST_SUITE_P(Backup, RestoreOnAFullDisk,
                         ::testing::Values(FullDiskCase{"CutShortInMaking", 0, "512k", true},
                                           FullDiskCase{"CutShortInFilling", 3000, "6m", false}),
                         [](const auto& info) { return std::string(info.param.name); });

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RestoreOnServer : public OnServer {
  protected:
    TableSnapshot snapshot(const QString& path) {
        Database database(serverSettings(path));
        return takeSnapshot(database);
    }
    QString backupFile() const { return dir_.filePath(QStringLiteral("server.fbk")); }
    void backUp() {
        const CheckRun run = check({QStringLiteral("backup"), backupFile()});
        ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    }
};

TEST_F(RestoreOnServer, MakesTheDatabaseOnTheServerAsItWasBackedUp) {
    ASSERT_NO_FATAL_FAILURE(backUp());
    const TableSnapshot before = snapshot(dbPath());
    fullRun();
    db_.close();

    const QString restored = dir_.filePath(QStringLiteral("restored.fdb"));
    const CheckRun run =
        check({QStringLiteral("restore"), backupFile(), restored, QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const QJsonObject report = run.json();
    EXPECT_EQ(report.value(QStringLiteral("target")).toString(), restored);
    EXPECT_EQ(report.value(QStringLiteral("findings")).toArray(), QJsonArray());
    const TableSnapshot restoredRows = snapshot(restored);
    EXPECT_EQ(restoredRows.keys(), before.keys());
    for (const RowChange& c : diffSnapshots(before, restoredRows))
        ADD_FAILURE() << c.describe(restoredRows.value(c.table)).toStdString();

    // Again onto the database it made: refused, and the database stays.
    const CheckRun again = check({QStringLiteral("restore"), backupFile(), restored});
    EXPECT_EQ(again.exitCode, 2) << again.out.toStdString();
    EXPECT_TRUE(again.err.contains(
        QStringLiteral("Databáze %1 na serveru již existuje; obnova ji nepřepíše.").arg(restored)))
        << again.err.toStdString();
    EXPECT_TRUE(diffSnapshots(restoredRows, snapshot(restored)).isEmpty());
}

// A client still attached to the server's database would go on in the old
// file after the swap: no commands while one is, and the report says why.
TEST_F(RestoreOnServer, NoCommandsWhileAnotherClientIsAttached) {
    ASSERT_NO_FATAL_FAILURE(backUp());
    Database other;
    attachOverNetwork(other);
    const CheckRun run = check({QStringLiteral("restore"), backupFile()});
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("Nasazení"))) << run.out.toStdString();
    EXPECT_TRUE(
        run.out.contains(QStringLiteral("K databázi jsou připojeni další (uživatel SYSDBA")))
        << run.out.toStdString();
    other.close();
    const CheckRun alone = check(
        {QStringLiteral("restore"), backupFile(), dir_.filePath(QStringLiteral("second.fdb"))});
    EXPECT_EQ(alone.exitCode, 0) << alone.out.toStdString() << alone.err.toStdString();
    EXPECT_TRUE(alone.out.contains(QStringLiteral("Nasazení"))) << alone.out.toStdString();
}

// On a server the report says which alias to point at the restored database.
TEST_F(RestoreOnServer, NamesTheAliasToPointAtIt) {
    ASSERT_NO_FATAL_FAILURE(backUp());
    const CheckRun run = check({QStringLiteral("restore"), backupFile()});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const QString restored = dir_.filePath(QStringLiteral("server-obnova.fdb"));
    EXPECT_TRUE(run.out.contains(QStringLiteral("Obnovená databáze: ") + restored))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("  v aliases.conf vedle programu: VLH = ") +
                                 server().connectionString(restored) + QLatin1Char('\n')))
        << run.out.toStdString();
    EXPECT_EQ(serverValue(restored, QStringLiteral("select count(*) from CISSLUZ")),
              serverValue(QStringLiteral("select count(*) from CISSLUZ")));
}

TEST_F(RestoreOnServer, AFileThatIsThereIsNeitherReplacedNorRemoved) {
    ASSERT_NO_FATAL_FAILURE(backUp());
    const QString there = dir_.filePath(QStringLiteral("mine.fdb"));
    QFile file(there);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("someone's file");
    file.close();

    const CheckRun run =
        check({QStringLiteral("restore"), backupFile(), there, QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
    EXPECT_EQ(
        run.json().value(QStringLiteral("error")).toString(),
        QStringLiteral("Databáze %1 na serveru již existuje; obnova ji nepřepíše.").arg(there));
    EXPECT_EQ(bytesOf(there), QByteArray("someone's file"));

    // A file too short for a database looks to the server like no file at
    // all until the restore tries to make it: then the server's restore
    // refuses it, and what is there is nobody's to remove.
    Database hotel(serverSettings(dbPath()), server().connectionString(dbPath()));
    RestoreTarget target(there, hotel, QStringLiteral("obnovená databáze"));
    SilentProgress silent;
    try {
        restoreBackup(hotel, backupFile(), target, silent, -1);
        ADD_FAILURE() << "the restore replaced a file";
    } catch (const EngineError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("File exists")))
            << error.message().toStdString();
    }
    EXPECT_EQ(target.removeAfterFailure(), QString());
    EXPECT_EQ(bytesOf(there), QByteArray("someone's file"));
}

// Room for the backup but not for the database restored from it: a file the
// restore began and the server cannot drop is named to be deleted by hand.
TEST_F(RestoreOnServer, AFullDiskIsExitTwoAndAnythingLeftIsNamed) {
    ASSERT_NO_FATAL_FAILURE(backUp());
    const QString target = dir_.filePath(QStringLiteral("small"));
    const UnwritableFolder small(target, UnwritableFolder::Kind::Full, QStringLiteral("512k"));
    if (!small.ready())
        GTEST_SKIP() << "cannot mount a small file system here: " << small.why().toStdString();
    const QString restored = target + QStringLiteral("/restored.fdb");
    const CheckRun run =
        check({QStringLiteral("restore"), backupFile(), restored, QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 2) << run.out.toStdString() << run.err.toStdString();
    const QString error = run.json().value(QStringLiteral("error")).toString();
    EXPECT_TRUE(error.startsWith(
        QStringLiteral("Zálohu %1 nelze obnovit do %2: ").arg(backupFile(), restored)))
        << error.toStdString();
    const QStringList left = QDir(target).entryList(QDir::Files);
    for (const QString& name : left)
        EXPECT_TRUE(error.endsWith(QStringLiteral("Nedokončená obnovená databáze ") + target +
                                   QLatin1Char('/') + name +
                                   QStringLiteral(" zůstala na serveru; smažte ji ručně.")))
            << error.toStdString();
    if (left.isEmpty()) {
        EXPECT_FALSE(error.contains(QStringLiteral("smažte"))) << error.toStdString();
    }
}

// A server of its own whose SYSDBA has a password with a Czech letter, as a
// Czech workstation's DPH.ini gives it.
class OnServerWithCzechPassword : public OnSuiteServer<CheckTest, OnServerWithCzechPassword> {
  protected:
    void setUpOnServer() override {
        ASSERT_EQ(serverExec(dbPath(), QStringLiteral("create or alter user SYSDBA password "
                                                      "'heslož' using plugin Srp")),
                  QString());
        pointAliasAt(settingsDir(), server().connectionString(dbPath()));
        QFile ini(dir_.filePath(QStringLiteral("DPH.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Params]\r\nAlias=VLH\r\nUser=SYSDBA\r\nPassword=heslo\xC5\xBE\r\n");
    }
};

// Both the backup and the restore that checks it log in to the service
// manager with the password.
TEST_F(OnServerWithCzechPassword, BackupAndItsCheckLogInToTheServiceManager) {
    checkedBackup(dir_.filePath(QStringLiteral("hotel.fbk")));
}

// The server's restore of a backup cut short, or of no backup, is refused
// the same as the embedded engine's: exit code 2, no deployment commands,
// and no restored database left on the server that could pass for one.
struct ServerDamage {
    const char* name;
    int keptPercent; // -1: droppedTail bytes off the backup's content, or empty
    int droppedTail;
};

class DamagedOnServer : public OnServer, public ::testing::WithParamInterface<ServerDamage> {};

TEST_P(DamagedOnServer, IsRefusedAndLeavesNothing) {
    const ServerDamage& c = GetParam();
    const QString whole = dir_.filePath(QStringLiteral("whole.fbk"));
    const CheckRun backup = check({QStringLiteral("backup"), whole});
    ASSERT_EQ(backup.exitCode, 0) << backup.out.toStdString() << backup.err.toStdString();
    QFile in(whole);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    qsizetype content = bytes.size();
    while (content > 0 && bytes.at(content - 1) == '\0')
        --content;
    const QString damaged = dir_.filePath(QStringLiteral("damaged.fbk"));
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    if (c.keptPercent >= 0)
        out.write(bytes.left(bytes.size() * c.keptPercent / 100));
    else if (c.droppedTail > 0)
        out.write(bytes.left(content - c.droppedTail));
    out.close();
    // Without the counts, which would refuse it before the server restores
    // anything: what is tried here is the server's restore of it.

    const CheckRun run = check({QStringLiteral("restore"), damaged, QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 2) << run.out.toStdString() << run.err.toStdString();
    const QJsonObject report = run.json();
    EXPECT_TRUE(report.value(QStringLiteral("error"))
                    .toString()
                    .startsWith(QStringLiteral("Záloha %1 je neúplná nebo poškozená a nesmí se "
                                               "použít;")
                                    .arg(damaged)))
        << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("Nasazení")));
    const QString restored = dir_.filePath(QStringLiteral("damaged-obnova.fdb"));
    const QJsonArray left = report.value(QStringLiteral("left_behind")).toArray();
    // Dropped on the server, or named there for deletion by hand.
    EXPECT_EQ(QFileInfo::exists(restored), left.contains(QJsonValue(restored)))
        << run.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Restore, DamagedOnServer,
                         ::testing::Values(ServerDamage{"CutAt50Percent", 50, 0},
                                           ServerDamage{"DataCompleteLaterPartsMissing", -1, 300},
                                           ServerDamage{"Empty", -1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A relative name with a server of this computer is the program's working
// folder's, not the server's: "backup rel.fbk" from two folders makes two
// backups, each beside its counts, and a second one in the same folder is
// refused as there already.
TEST_F(OnServer, RelativeNamesAreTakenAgainstTheProgramsFolder) {
    const QString previous = QDir::currentPath();
    for (const QString& folder :
         {dir_.filePath(QStringLiteral("a")), dir_.filePath(QStringLiteral("b"))}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        // The server runs as another user in the tests' private set-up too.
        ASSERT_TRUE(QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
        ASSERT_TRUE(QDir::setCurrent(folder));
        const CheckRun run = check({QStringLiteral("backup"), QStringLiteral("rel.fbk")});
        const CheckRun again = check({QStringLiteral("backup"), QStringLiteral("rel.fbk")});
        QDir::setCurrent(previous);
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/rel.fbk")).size() > 0)
            << folder.toStdString();
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/rel.fbk.pocty")));
        EXPECT_EQ(again.exitCode, 2) << again.out.toStdString();
        EXPECT_TRUE(
            again.err.contains(QStringLiteral("Soubor %1/rel.fbk již existuje").arg(folder)))
            << again.err.toStdString();
    }
}

// A server of another computer would take a relative name against a folder
// of its own: refused before anything is asked of it.
TEST(RelativeNameOnAnotherComputer, IsRefused) {
    QTemporaryDir settings;
    pointAliasAt(settings.path(), QStringLiteral("192.0.2.1/3050:/srv/hotel.fdb"));
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("restore"), QStringLiteral("hotel.fbk")},
          QStringList{QStringLiteral("restore"), QStringLiteral("/srv/hotel.fbk"),
                      QStringLiteral("obnova.fdb")}}) {
        const CheckRun run = runCheck(settings.path(), arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QStringLiteral("není úplná: server 192.0.2.1")))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("je jiný počítač"))) << run.err.toStdString();
    }
}

// A server of this computer writes where the program can look: an existing
// file there is refused before the server is asked to write anything.
TEST_F(OnServer, BackupOntoAnExistingFileOfThisComputerIsRefused) {
    expectBackupLeavesAnExistingFileAlone();
}

} // namespace

// The files a backup and a restore make: named by absolute paths against the
// working folder, never made through a symbolic link (dangling or not), no
// more readable than the database, and named in valid UTF-8 only.

#include "CheckFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The working folder for the length of a scope.
class InFolder {
  public:
    explicit InFolder(const QString& folder) : previous_(QDir::currentPath()) {
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(QDir::setCurrent(folder));
    }
    ~InFolder() { QDir::setCurrent(previous_); }

  private:
    QString previous_;
};

unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode) & 07777
                                                                  : 0xFFFFu;
}

class BackupFiles : public CheckTest {};

// "backup rel.fbk" from two folders makes two backups, each in the folder it
// was started from; a restore of one from its folder names absolute paths
// only (its database goes into the hotel database's folder), so the
// commands it prints move nothing of the shell's folder.
TEST_F(BackupFiles, RelativeNamesAreTakenAgainstTheWorkingFolder) {
    const QString a = dir_.filePath(QStringLiteral("a"));
    const QString b = dir_.filePath(QStringLiteral("b"));
    for (const QString& folder : {a, b}) {
        const InFolder in(folder);
        const CheckRun run =
            check({QStringLiteral("backup"), QStringLiteral("rel.fbk"), QStringLiteral("--json")});
        ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(run.json().value(QStringLiteral("file")).toString(),
                  folder + QStringLiteral("/rel.fbk"));
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/rel.fbk.pocty")));
    }
    const InFolder in(b);
    const CheckRun restore = check({QStringLiteral("restore"), QStringLiteral("rel.fbk")});
    ASSERT_EQ(restore.exitCode, 0) << restore.out.toStdString() << restore.err.toStdString();
    const QString restored = dir_.filePath(QStringLiteral("rel-obnova.fdb"));
    EXPECT_TRUE(QFileInfo::exists(restored));
    EXPECT_TRUE(restore.out.contains(QStringLiteral("Záloha: %1/rel.fbk\n").arg(b)))
        << restore.out.toStdString();
    EXPECT_TRUE(restore.out.contains(QStringLiteral(" %1 && \\\n").arg(restored)))
        << restore.out.toStdString();
    EXPECT_FALSE(restore.out.contains(QStringLiteral(" rel-obnova.fdb")))
        << restore.out.toStdString();
}

// A symbolic link at the backup's name, its counts' name or the restore's
// target, pointing nowhere or at a file: refused, and nothing is made where
// it points.
TEST_F(BackupFiles, NothingIsMadeThroughASymbolicLink) {
    const QString elsewhere = dir_.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString pointedAt = elsewhere + QStringLiteral("/made-here");
    const auto link = [&](const QString& at) {
        ::unlink(QFile::encodeName(at).constData());
        ASSERT_EQ(
            ::symlink(QFile::encodeName(pointedAt).constData(), QFile::encodeName(at).constData()),
            0);
    };
    const QString backup = dir_.filePath(QStringLiteral("linked.fbk"));
    for (const QString& at : {backup, backup + QStringLiteral(".pocty")}) {
        ASSERT_NO_FATAL_FAILURE(link(at));
        const CheckRun run = check({QStringLiteral("backup"), backup});
        EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("%1 je symbolický odkaz").arg(at)))
            << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(pointedAt));
        ::unlink(QFile::encodeName(at).constData());
    }

    const QString good = dir_.filePath(QStringLiteral("good.fbk"));
    ASSERT_EQ(check({QStringLiteral("backup"), good}).exitCode, 0);
    const QString target = dir_.filePath(QStringLiteral("target.fdb"));
    ASSERT_NO_FATAL_FAILURE(link(target));
    const CheckRun run = check({QStringLiteral("restore"), good, target});
    EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("%1 je symbolický odkaz").arg(target)))
        << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pointedAt));
    // A link to a file that is there is refused alike, the file untouched.
    QFile there(pointedAt);
    ASSERT_TRUE(there.open(QIODevice::WriteOnly));
    there.write("someone's");
    there.close();
    EXPECT_EQ(check({QStringLiteral("restore"), good, target}).exitCode, 2);
    ASSERT_TRUE(there.open(QIODevice::ReadOnly));
    EXPECT_EQ(there.readAll(), QByteArray("someone's"));
}

// Beside a database readable by its owner and group only, the backup and
// its counts are readable by no one else either, whatever the umask.
TEST_F(BackupFiles, BackupAndCountsAreNoMoreReadableThanTheDatabase) {
    db_.close();
    for (const unsigned mode : {0640u, 0600u}) {
        ASSERT_EQ(::chmod(QFile::encodeName(dbPath()).constData(), mode), 0);
        const mode_t previous = ::umask(0);
        const QString backup = dir_.filePath(QStringLiteral("perm-%1.fbk").arg(mode, 0, 8));
        const CheckRun run = check({QStringLiteral("backup"), backup});
        ::umask(previous);
        ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(modeOf(backup) & ~mode, 0u) << std::oct << modeOf(backup);
        EXPECT_EQ(modeOf(backup + QStringLiteral(".pocty")) & ~mode, 0u)
            << std::oct << modeOf(backup + QStringLiteral(".pocty"));
        EXPECT_NE(modeOf(backup) & 0400u, 0u);
    }
}

// A read-only database that has the update's lock table (an update ran on
// it) is backed up as gbak backs it up: no update can run on it, so no lock
// is taken, and nothing is written to it.
TEST_F(BackupFiles, AReadOnlyDatabaseWithTheLockTableIsBackedUp) {
    fullRun();
    db_.close();
    setDatabaseReadOnly(dbPath(), true);
    const QString backup = dir_.filePath(QStringLiteral("readonly.fbk"));
    const CheckRun run = check({QStringLiteral("backup"), backup});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_GT(QFileInfo(backup).size(), 0);
    setDatabaseReadOnly(dbPath(), false);
    const CheckRun restore = check({QStringLiteral("restore"), backup});
    EXPECT_EQ(restore.exitCode, 0) << restore.out.toStdString() << restore.err.toStdString();
}

// A name whose bytes are not UTF-8 is refused by the program as the operator
// runs it, before anything is made.
TEST_F(BackupFiles, ANameThatIsNotUtf8IsRefused) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(VLH_CHECK_PROGRAM_DIR "/vlhdph2013-check"),
                            dir_.filePath(QStringLiteral("vlhdph2013-check"))));
    db_.close();
    for (const char* json : {"", "--json"}) {
        QProcess shell;
        shell.setWorkingDirectory(dir_.path());
        shell.start(
            QStringLiteral("sh"),
            {QStringLiteral("-c"),
             QStringLiteral("exec ./vlhdph2013-check backup \"$(printf 'z\\351loha.fbk')\" %1")
                 .arg(QLatin1String(json))});
        ASSERT_TRUE(shell.waitForFinished(60000));
        EXPECT_EQ(shell.exitCode(), 2);
        const QString said =
            QString::fromUtf8(*json ? shell.readAllStandardOutput() : shell.readAllStandardError());
        EXPECT_TRUE(said.contains(QStringLiteral("není platný text UTF-8"))) << said.toStdString();
        EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral("z*")}), QStringList());
    }
}

} // namespace

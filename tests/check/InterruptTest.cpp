// Signals to the check program, as an operator's Ctrl+C or a scheduled job's
// time-out send them: the program ends at once with exit code 128 + the
// signal number, and what a backup had half made is gone, while a finished
// backup stays.
//
// The program runs as its own process with its standard output in a pipe of
// one page that the test stops reading once the backup has begun: when the
// pipe is full, the program waits in the middle of the backup, and so does
// the backup, whose verbose lines the program no longer reads. The signal
// comes while both wait.

#include "CheckFixture.h"
#include "SilentListener.h"
#include "backup/ServiceManager.h"
#include "db/Database.h"
#include "db/ReadOnlyQueries.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int BoundMs = 60000;

class SpawnedCheck {
  public:
    SpawnedCheck(const QString& program, const QStringList& arguments, const QString& errFile) {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0)
            return;
        ::fcntl(pipe[1], F_SETPIPE_SZ, 4096);
        read_ = pipe[0];
        std::vector<QByteArray> args{program.toLocal8Bit()};
        for (const QString& a : arguments)
            args.push_back(a.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
        const QByteArray err = errFile.toLocal8Bit();
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
    }
    ~SpawnedCheck() {
        if (pid_ > 0 && !exitCode_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (read_ >= 0)
            ::close(read_);
    }
    SpawnedCheck(const SpawnedCheck&) = delete;
    SpawnedCheck& operator=(const SpawnedCheck&) = delete;

    bool started() const { return pid_ > 0; }

    // Reads standard output until it holds text (true) or ends without it.
    bool readUntil(const QString& text) {
        QElapsedTimer timer;
        timer.start();
        while (!out().contains(text) && timer.elapsed() < BoundMs) {
            pollfd p{read_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char buffer[256];
            const ssize_t n = ::read(read_, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            out_.append(buffer, n);
        }
        return out().contains(text);
    }

    void signal(int number) const { ::kill(pid_, number); }

    // The exit code, or none when the program has not ended (it is killed
    // then) or did not end by itself.
    std::optional<int> waitForExit() {
        // Drained as it waits, so that what the program writes after the
        // signal cannot block it.
        ::fcntl(read_, F_SETFL, O_NONBLOCK);
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < BoundMs) {
            char buffer[4096];
            ssize_t n = 0;
            while ((n = ::read(read_, buffer, sizeof buffer)) > 0)
                out_.append(buffer, n);
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return exitCode_;
            }
            QThread::msleep(20);
        }
        return std::nullopt;
    }

    QString out() const { return QString::fromUtf8(out_); }

  private:
    pid_t pid_ = -1;
    int read_ = -1;
    QByteArray out_;
    std::optional<int> exitCode_;
};

QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

const QString UserTables =
    QStringLiteral("select count(*) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0");

std::int64_t tablesIn(const QString& path) {
    Database database(localDatabase(path));
    ReadOnlyQueries queries(database);
    return queries.number(UserTables);
}

class CheckInterrupts : public CheckTest {
  protected:
    void SetUp() override {
        CheckTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Enough tables that the program's progress lines fill the pipe
        // long before the backup or its restore ends.
        execOutside(
            QStringLiteral("execute block as declare i integer = 100; begin "
                           "while (i < 250) do begin "
                           "execute statement 'create table TABULKA_S_DLOUHYM_NAZVEM_' || i || "
                           "' (ID integer, NAZEV varchar(40))'; i = i + 1; end end"));
        // The program reads its settings beside its executable.
        program_ = dir_.filePath(QStringLiteral("vlhdph2013-check"));
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(VLH_CHECK_PROGRAM_DIR "/vlhdph2013-check"), program_));
        ASSERT_TRUE(QDir().mkpath(target()));
        db_.close();
    }

    std::unique_ptr<SpawnedCheck> start(const QStringList& arguments) {
        auto check = std::make_unique<SpawnedCheck>(program_, arguments, errFile());
        EXPECT_TRUE(check->started());
        return check;
    }
    QString target() const { return dir_.filePath(QStringLiteral("target")); }
    QString errFile() const { return dir_.filePath(QStringLiteral("stderr.txt")); }
    QStringList targetFiles() const { return QDir(target()).entryList(QDir::Files | QDir::Hidden); }

    // The backup restored into a new database beside it, by the embedded
    // engine's service manager.
    QString restoredCopy(const QString& file) {
        const QString copy = dir_.filePath(QStringLiteral("restored.fdb"));
        ServiceManager service(QStringLiteral("service_mgr"), localDatabase(dbPath()), 15);
        service.startRestore(file, copy);
        QString line;
        while (service.nextLine(&line)) {
        }
        return copy;
    }

    QString program_;
};

struct SignalCase {
    int number;
    const char* name;
};

class SignalDuringBackup : public CheckInterrupts,
                           public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalDuringBackup, EndsAtOnceAndLeavesNoPartOfTheBackup) {
    const SignalCase c = GetParam();
    const QString file = target() + QStringLiteral("/hotel.fbk");
    auto check = start({QStringLiteral("backup"), file});
    ASSERT_TRUE(check->readUntil(QStringLiteral("Záloha: tabulka 1/")))
        << check->out().toStdString();
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo::exists(file) && timer.elapsed() < BoundMs)
        QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(file)) << "the backup never began to write its file";

    check->signal(c.number);
    const std::optional<int> code = check->waitForExit();
    ASSERT_TRUE(code) << "the program did not end after " << c.name;
    EXPECT_EQ(*code, 128 + c.number);
    EXPECT_EQ(readFile(errFile()), QStringLiteral("vlhdph2013-check: Přerušeno signálem %1 (%2).\n")
                                       .arg(QLatin1String(c.name))
                                       .arg(c.number));
    EXPECT_FALSE(check->out().contains(QStringLiteral("Velikost:"))) << "the backup had ended";
    EXPECT_EQ(targetFiles(), QStringList());

    // The database is none the worse, and the same target takes a backup.
    checkedBackup(file);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringBackup,
                         ::testing::Values(SignalCase{SIGINT, "SIGINT"},
                                           SignalCase{SIGTERM, "SIGTERM"},
                                           SignalCase{SIGHUP, "SIGHUP"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckInterrupts, SignalDuringTheRestoreTestKeepsTheBackupAndRemovesTheScratchDatabase) {
    const QString file = target() + QStringLiteral("/hotel.fbk");
    auto check = start({QStringLiteral("backup"), file, QStringLiteral("--check")});
    ASSERT_TRUE(check->readUntil(QStringLiteral("Obnova: tabulka 1/")))
        << check->out().toStdString();
    QElapsedTimer timer;
    timer.start();
    // The backup, its counts and the scratch database.
    while (targetFiles().size() < 3 && timer.elapsed() < BoundMs)
        QThread::msleep(20);
    ASSERT_EQ(targetFiles().size(), 3) << "the restore never began to write its database";

    check->signal(SIGTERM);
    const std::optional<int> code = check->waitForExit();
    ASSERT_TRUE(code) << "the program did not end after SIGTERM";
    EXPECT_EQ(*code, 128 + SIGTERM);
    EXPECT_FALSE(check->out().contains(QStringLiteral("Kontrola obnovou:")))
        << "the restore test had ended";
    EXPECT_EQ(targetFiles(),
              (QStringList{QStringLiteral("hotel.fbk"), QStringLiteral("hotel.fbk.pocty")}));
    // Kept, but never passed off as checked.
    EXPECT_TRUE(readFile(errFile()).contains(
        QStringLiteral("Záloha %1 je zapsána, ale obnovou ověřena nebyla.").arg(file)))
        << readFile(errFile()).toStdString();
    // Every file the signal leaves is named, the counts file too.
    EXPECT_TRUE(readFile(errFile()).contains(
        QStringLiteral("Soubor %1.pocty je dokončený a zůstává.").arg(file)))
        << readFile(errFile()).toStdString();

    // The backup was finished before the signal and restores in full.
    EXPECT_EQ(tablesIn(restoredCopy(file)), tablesIn(dbPath()));
}

TEST_F(CheckInterrupts, SignalDuringARestoreRemovesTheHalfMadeDatabase) {
    // A row in each table, so that the restore names every table as it
    // restores its data, and its lines fill the pipe.
    execOutside(QStringLiteral(
        "execute block as declare i integer = 100; begin while (i < 250) do begin "
        "execute statement 'insert into TABULKA_S_DLOUHYM_NAZVEM_' || i || ' values (1, ''x'')'; "
        "i = i + 1; end end"));
    const QString file = dir_.filePath(QStringLiteral("hotel.fbk"));
    const CheckRun backup = check({QStringLiteral("backup"), file});
    ASSERT_EQ(backup.exitCode, 0) << backup.out.toStdString() << backup.err.toStdString();
    const QString restored = target() + QStringLiteral("/restored.fdb");

    auto restore = start({QStringLiteral("restore"), file, restored});
    ASSERT_TRUE(restore->readUntil(QStringLiteral("Obnova: tabulka 1 ")))
        << restore->out().toStdString();
    ASSERT_EQ(targetFiles(), QStringList{QStringLiteral("restored.fdb")})
        << "the restore never began to write its database";

    restore->signal(SIGINT);
    const std::optional<int> code = restore->waitForExit();
    ASSERT_TRUE(code) << "the program did not end after SIGINT";
    EXPECT_EQ(*code, 128 + SIGINT);
    EXPECT_EQ(readFile(errFile()),
              QStringLiteral("vlhdph2013-check: Přerušeno signálem SIGINT (2).\n"));
    EXPECT_FALSE(restore->out().contains(QStringLiteral("Obnovená databáze:")))
        << "the restore had ended";
    EXPECT_EQ(targetFiles(), QStringList());

    // The same target then takes the whole restore.
    const CheckRun again = check({QStringLiteral("restore"), file, restored});
    EXPECT_EQ(again.exitCode, 0) << again.out.toStdString() << again.err.toStdString();
    EXPECT_EQ(tablesIn(restored), tablesIn(dbPath()));
}

// Nothing to remove while the program waits for a server that never
// answers; the JSON report is the one object a script reads.
TEST_F(CheckInterrupts, SignalWhileWaitingForTheServerEndsAtOnceWithAJsonReport) {
    SilentListener silent;
    ASSERT_GT(silent.port(), 0);
    pointAliasAt(settingsDir(), QStringLiteral("127.0.0.1/%1:/hotel.fdb").arg(silent.port()));
    auto check = start({QStringLiteral("preflight"), QStringLiteral("--json")});
    QElapsedTimer timer;
    timer.start();
    while (silent.accepted() == 0 && timer.elapsed() < BoundMs)
        QThread::msleep(20);
    ASSERT_GT(silent.accepted(), 0u);

    check->signal(SIGINT);
    const std::optional<int> code = check->waitForExit();
    ASSERT_TRUE(code) << "the program did not end after SIGINT";
    EXPECT_EQ(*code, 128 + SIGINT);
    CheckRun run;
    run.out = check->out();
    EXPECT_EQ(run.json().value(QStringLiteral("error")).toString(),
              QStringLiteral("Přerušeno signálem SIGINT (2)."));
    EXPECT_EQ(readFile(errFile()), QString());
}

} // namespace

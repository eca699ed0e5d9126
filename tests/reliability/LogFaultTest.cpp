// The run log cannot be written for a while: a read-only (immutable) file, a
// directory or a symbolic link standing where the file should be, a log
// directory that cannot be written, a full disk. Every line in that time is lost without a word,
// the database work goes on as if it had been written, and logging resumes
// by itself once writing works again.

#include "RunSupport.h"
#include "TestDatabase.h"
#include "db/QueryCursor.h"
#include "update/FullUpdateRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// One way of making the log unwritable, and of undoing it. "prepare" runs
// before the run, "fail" after step 1 and "heal" after step 3; a fault that
// this machine cannot make returns false from prepare with the reason.
struct LogFault {
    const char* name;
    std::function<bool(const QString& dir, QString* logPath, QString* why)> prepare;
    std::function<void(const QString& dir, const QString& logPath)> fail;
    std::function<void(const QString& dir, const QString& logPath)> heal;
    std::function<void(const QString& dir)> cleanUp = [](const QString&) {};
};
void PrintTo(const LogFault& f, std::ostream* os) {
    *os << f.name;
}

// A character device like /dev/full (major 1, minor 7): every write fails
// with ENOSPC.
bool makeFullDevice(const QByteArray& path) {
    return ::mknod(path.constData(), S_IFCHR | 0666, makedev(1, 7)) == 0;
}

bool chattr(const QString& flag, const QString& path) {
    return run("chattr", {flag, path});
}

// The lines logged so far wait beside the test while the log's place is
// taken; putBack returns them with whatever got written in the meantime.
void setAside(const QString& dir, const QString& log) {
    QFile::remove(dir + "/kept.log");
    QFile::copy(log, dir + "/kept.log");
    QFile::remove(log);
}
void putBack(const QString& dir, const QString& log) {
    QByteArray during;
    QFile current(log);
    if (current.open(QIODevice::ReadOnly))
        during = current.readAll();
    current.close();
    QFile kept(dir + "/kept.log");
    kept.open(QIODevice::ReadOnly);
    QFile out(log);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(kept.readAll() + during);
}

const LogFault Faults[] = {
    {"directory in place of the file",
     [](const QString& dir, QString* log, QString*) {
         *log = dir + "/VLHDPH2013.log";
         return true;
     },
     [](const QString& dir, const QString& log) {
         setAside(dir, log);
         QDir().mkdir(log);
     },
     [](const QString& dir, const QString& log) {
         QDir().rmdir(log);
         putBack(dir, log);
     }},
    {"read-only (immutable) log file",
     [](const QString& dir, QString* log, QString* why) {
         *log = dir + "/VLHDPH2013.log";
         QFile f(*log);
         f.open(QIODevice::WriteOnly);
         f.close();
         if (!chattr("+i", *log)) {
             *why = "chattr +i is not supported here";
             return false;
         }
         chattr("-i", *log);
         return true;
     },
     [](const QString&, const QString& log) { chattr("+i", log); },
     [](const QString&, const QString& log) { chattr("-i", log); },
     [](const QString& dir) { chattr("-i", dir + "/VLHDPH2013.log"); }},
    {"log directory that cannot be written (immutable), no log file in it",
     [](const QString& dir, QString* log, QString* why) {
         QDir().mkdir(dir + "/tool");
         *log = dir + "/tool/VLHDPH2013.log";
         if (!chattr("+i", dir + "/tool")) {
             *why = "chattr +i is not supported here";
             return false;
         }
         chattr("-i", dir + "/tool");
         return true;
     },
     [](const QString& dir, const QString& log) {
         setAside(dir, log);
         chattr("+i", dir + "/tool");
     },
     [](const QString& dir, const QString& log) {
         chattr("-i", dir + "/tool");
         putBack(dir, log);
     },
     [](const QString& dir) { chattr("-i", dir + "/tool"); }},
    {"log directory gone (a file in its place)",
     [](const QString& dir, QString* log, QString*) {
         QDir().mkdir(dir + "/tool");
         *log = dir + "/tool/VLHDPH2013.log";
         return true;
     },
     [](const QString& dir, const QString& log) {
         setAside(dir, log);
         QDir(dir + "/tool").removeRecursively();
         QFile f(dir + "/tool");
         f.open(QIODevice::WriteOnly);
     },
     [](const QString& dir, const QString& log) {
         QFile::remove(dir + "/tool");
         QDir().mkdir(dir + "/tool");
         putBack(dir, log);
     }},
    {"a pipe without a reader in place of the file",
     [](const QString& dir, QString* log, QString*) {
         *log = dir + "/VLHDPH2013.log";
         return true;
     },
     [](const QString& dir, const QString& log) {
         setAside(dir, log);
         ::mkfifo(log.toLocal8Bit().constData(), 0600);
     },
     [](const QString& dir, const QString& log) {
         QFile::remove(log);
         putBack(dir, log);
     }},
    // Whoever put the link there gets nothing through it: the file it
    // points at stays as it was.
    {"a symbolic link to another file in place of the log",
     [](const QString& dir, QString* log, QString*) {
         *log = dir + "/VLHDPH2013.log";
         return true;
     },
     [](const QString& dir, const QString& log) {
         setAside(dir, log);
         QFile other(dir + "/other.txt");
         other.open(QIODevice::WriteOnly);
         other.write("someone else's file\n");
         other.close();
         QFile::link(dir + "/other.txt", log);
     },
     [](const QString& dir, const QString& log) {
         QFile::remove(log);
         QFile other(dir + "/other.txt");
         if (!other.open(QIODevice::ReadOnly) || other.readAll() != "someone else's file\n")
             ADD_FAILURE() << "the file behind the link was written to";
         putBack(dir, log);
     }},
    // The log never follows a symbolic link, so the full device itself
    // stands in the log's place.
    {"full disk (the log is a /dev/full device node)",
     [](const QString& dir, QString* log, QString* why) {
         *log = dir + "/VLHDPH2013.log";
         const QByteArray probe = QFile::encodeName(dir + "/full-probe");
         if (!makeFullDevice(probe)) {
             *why = QString("cannot make a /dev/full device node here: ") + std::strerror(errno);
             return false;
         }
         const int fd = ::open(probe.constData(), O_WRONLY);
         const bool full = fd >= 0 && ::write(fd, "x", 1) < 0 && errno == ENOSPC;
         if (fd >= 0)
             ::close(fd);
         ::unlink(probe.constData());
         if (!full)
             *why = "a /dev/full device node does not report a full disk here";
         return full;
     },
     [](const QString& dir, const QString& log) {
         setAside(dir, log);
         makeFullDevice(QFile::encodeName(log));
     },
     [](const QString& dir, const QString& log) {
         QFile::remove(log);
         putBack(dir, log);
     }},
    {"full disk (a small tmpfs, filled up)",
     [](const QString& dir, QString* log, QString* why) {
         QDir().mkdir(dir + "/disk");
         if (::mount("tmpfs", (dir + "/disk").toLocal8Bit().constData(), "tmpfs", 0, "size=64k") !=
             0) {
             *why = QString("mounting a tmpfs is not permitted here: ") + std::strerror(errno);
             return false;
         }
         *log = dir + "/disk/VLHDPH2013.log";
         return true;
     },
     [](const QString& dir, const QString& log) {
         // The log's last block may have room left; with the lines written
         // so far set aside, every line needs a new block.
         setAside(dir, log);
         QFile filler(dir + "/disk/filler");
         filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
         const QByteArray block(4096, 'f');
         while (filler.write(block) == block.size()) {
         }
     },
     [](const QString& dir, const QString& log) {
         QFile::remove(dir + "/disk/filler");
         putBack(dir, log);
     },
     [](const QString& dir) { ::umount2((dir + "/disk").toLocal8Bit().constData(), MNT_DETACH); }},
};

class UnwritableLog : public DatabaseTest, public ::testing::WithParamInterface<LogFault> {
  protected:
    UnwritableLog() : DatabaseTest(Content::HotelSchema) {}
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* sql :
             {"insert into pos_taxes (id_tax, percentage) values (1, 14)",
              "insert into fbs_vat (id_vat, vat_rate) values (1, 14)",
              "insert into cissluz (CisloSluzby, dph, typsluzby) values (1, 20, 0)",
              "insert into VLH_KONFIG (Item, HodnotaCZ) values (\"DPHSazba1\", \"14\")",
              "insert into REC_MM_REZDET (ID, CisloRezervace, DatumDO, DPH) values (1, 1, "
              "\"5.1.2013\", 20)"})
            ASSERT_TRUE(runner_->execute(sql)) << sql;
        QFile::remove(logPath());
    }
    void TearDown() override { GetParam().cleanUp(dir_.path()); }

    QString value(const QString& sql) { return valueOutside(sql); }
};

TEST_P(UnwritableLog, LinesAreLostSilentlyTheWorkIsDoneAndLoggingResumes) {
    const LogFault& fault = GetParam();
    QString log, why;
    if (!fault.prepare(dir_.path(), &log, &why))
        GTEST_SKIP() << why.toStdString();
    RunLog runLog(log);
    StatementRunner runner(db_, runLog);
    RecordingView view;
    view.onEvents = [&] {
        const int step = stepClosing(view);
        if (step == 1)
            fault.fail(dir_.path(), log);
        if (step == 3)
            fault.heal(dir_.path(), log);
    };
    // What a writer sees while the fault stands: the line is refused.
    bool refusedWhileFaulty = false;
    view.onEvents = [&, inner = view.onEvents] {
        inner();
        if (stepClosing(view) == 2)
            refusedWhileFaulty = !runLog.write("probe");
    };
    QueryCursor groups(db_, "select 1 CisloSkupiny from rdb$database where 1 = 0");
    UpdateContext context{runner, runLog, view};
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    ASSERT_NO_THROW(FullUpdateRun(context, groups).run());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(refusedWhileFaulty);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "") << "a lost line must not be reported";

    // The database work of every step, also of those whose lines were lost.
    EXPECT_EQ(value("select list(percentage) from pos_taxes"), "15");
    EXPECT_EQ(value("select list(vat_rate) from (select vat_rate from fbs_vat order by id_vat)"),
              "14,15,21");
    EXPECT_EQ(value("select list(dph) from cissluz"), "21");
    EXPECT_EQ(value("select list(HodnotaCZ) from VLH_KONFIG"), "15");
    EXPECT_EQ(value("select list(DPH) from REC_MM_REZDET"), "21");

    // The log: step 1 and everything from step 4 on; nothing of steps 2 and
    // 3; every line whole.
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << log.toStdString();
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    const QStringList lines = logLines(log);
    EXPECT_TRUE(lines.contains("KROK 1b        | "));
    EXPECT_FALSE(lines.contains("KROK 2         | "));
    EXPECT_FALSE(lines.contains("KROK 3b        | "));
    EXPECT_FALSE(lines.contains("probe"));
    EXPECT_TRUE(lines.contains("KROK 4         | "));
    EXPECT_EQ(lines.last(), "KONEC          | ");
    for (const QByteArray& line : bytes.split('\n')) {
        if (line.isEmpty() || !std::isdigit(static_cast<unsigned char>(line[0])))
            continue; // end of file, or a script's continuation line
        EXPECT_TRUE(line.endsWith('\r')) << line.toStdString();
        EXPECT_TRUE(line.contains(" | ")) << line.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, UnwritableLog, ::testing::ValuesIn(Faults),
                         [](const ::testing::TestParamInfo<LogFault>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// A disk that fills up in the middle of a line: the part that went out is
// taken back, so that the next line does not start behind a broken one. Run
// in a child process, as the file size limit holds for the whole process.
TEST(RunLogOnAFillingDisk, LineCutShortByTheDiskIsTakenBackWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("VLHDPH2013.log");
    RunLog log(path);
    ASSERT_TRUE(log.write("before"));
    const qint64 size = QFileInfo(path).size();

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(size + 10);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool written = log.write(QString(200, 'x'));
        ::_exit(written ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write past the limit should report failure";
    EXPECT_EQ(QFileInfo(path).size(), size) << "a piece of the lost line stayed in the log";

    ASSERT_TRUE(log.write("after"));
    EXPECT_EQ(logLines(path), QStringList({"before", "after"}));
}

} // namespace

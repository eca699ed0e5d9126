/*
 * Checks RunLog, which appends one line per write: a time stamp in the given locale's short
 * format, " | ", the message unchanged in UTF-8, then CR LF. The clock is passed in as a callable,
 * so FixedClock pins the stamp, and the static timeStamp is also checked on its own. Further tests
 * cover appending across instances, a lost-line flag shared by copies, a directory or symbolic
 * link standing at the log's path, the mode of a new file, and programDir.
 */
#include "db/RunLog.h"
#include "process/ProgramDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file compares as empty
// content.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns the same moment on every call, so the stamp of every written line is known in advance.
struct FixedClock {
    QDateTime now;
    QDateTime operator()() const { return now; }
};

// The Czech format gives dates as two-digit day, month and year, e.g. 31.12.12, and the hour
// without a leading zero.
const QLocale Czech(QLocale::Czech, QLocale::CzechRepublic);

} // namespace

TEST(RunLog, LineIsTimeStampSeparatorMessageAndCrLf) {
    QTemporaryDir dir;
    const QString path = dir.filePath("VLHDPH2013.log");
    RunLog log(path, FixedClock{QDateTime(QDate(2012, 12, 31), QTime(14, 5, 9))}, Czech);
    ASSERT_TRUE(log.write("KROK 1         | "));
    // The message follows the separator untrimmed, so its trailing blanks stay just before CR LF.
    EXPECT_EQ(readAll(path), QByteArray("31.12.12 14:05:09 | KROK 1         | \r\n"));
}

TEST(RunLog, MidnightShowsTheDateAlone) {
    struct Case {
        QTime time;
        QByteArray stamp;
    };
    // Only a time of exactly 0:00:00, counted in whole seconds, drops the time part. 0:00:00.500
    // still counts as midnight, while 0:00:01 does not.
    const Case cases[] = {
        {QTime(0, 0, 0), "01.01.13"},
        {QTime(0, 0, 1), "01.01.13 0:00:01"},
        {QTime(0, 0, 0, 500), "01.01.13"}, // milliseconds are not part of the rule
        {QTime(23, 59, 59), "01.01.13 23:59:59"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunLog::timeStamp(QDateTime(QDate(2013, 1, 1), c.time), Czech).toUtf8(), c.stamp)
            << c.time.toString().toStdString();
    }
}

TEST(RunLog, FollowsTheRegionalFormatsWithoutTimeZone) {
    const QDateTime when(QDate(2013, 1, 2), QTime(9, 8, 7));
    // US English puts the month first. Only the start of the stamp is pinned, and no zone name may
    // appear anywhere in it.
    const QString us = RunLog::timeStamp(when, QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(us.startsWith("1/2/13 9:08:07")) << us.toStdString();
    EXPECT_FALSE(us.contains("UTC")) << us.toStdString();
    EXPECT_EQ(RunLog::timeStamp(when, QLocale(QLocale::German, QLocale::Germany)),
              "02.01.13 09:08:07");
}

TEST(RunLog, AppendsBelowEarlierLinesAcrossInstances) {
    QTemporaryDir dir;
    const QString path = dir.filePath("VLHDPH2013.log");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier run\r\n");
    }
    FixedClock clock{QDateTime(QDate(2013, 1, 1), QTime(0, 0))};
    // Each temporary RunLog appends to what is already there. An empty message still produces
    // "stamp | " followed by CR LF.
    RunLog(path, clock, Czech).write("one");
    RunLog(path, clock, Czech).write("");
    EXPECT_EQ(readAll(path), QByteArray("earlier run\r\n01.01.13 | one\r\n01.01.13 | \r\n"));
}

TEST(RunLog, MessagesAreWrittenUnchangedInUtf8) {
    QTemporaryDir dir;
    const QString path = dir.filePath("VLHDPH2013.log");
    RunLog log(path, FixedClock{QDateTime(QDate(2013, 1, 1), QTime(0, 0))}, Czech);
    // CR LF inside the message are kept as they are. The line end is added after them, so this
    // message ends in two CR LF pairs.
    log.write(QStringLiteral("EXEC SQL       | CREATE\r\nBEGIN \"x\" :AVar\r\nEND\r\n"));
    log.write(QStringLiteral("Přechod"));
    EXPECT_EQ(readAll(path),
              QByteArray("01.01.13 | EXEC SQL       | CREATE\r\nBEGIN \"x\" :AVar\r\nEND\r\n\r\n"
                         "01.01.13 | P\xC5\x99"
                         "echod\r\n"));
}

TEST(RunLog, UnwritableLogLosesTheLineSilentlyAndResumes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("VLHDPH2013.log");
    // A directory standing where the log file should be: root cannot write it either.
    ASSERT_TRUE(QDir().mkdir(path));
    RunLog log(path, FixedClock{QDateTime(QDate(2013, 1, 1), QTime(1, 0))}, Czech);
    // The copy is taken while nothing is lost yet; its flag later turns true through the
    // original's failure.
    const RunLog copy = log;
    EXPECT_FALSE(log.linesLost());
    // A failed write returns false instead of throwing.
    EXPECT_FALSE(log.write("lost"));
    ASSERT_TRUE(QDir().rmdir(path));
    // The line lost earlier is not written again: only "back" reaches the file that is now
    // created.
    EXPECT_TRUE(log.write("back"));
    EXPECT_EQ(readAll(path), QByteArray("01.01.13 1:00:00 | back\r\n"));
    // The lost line is remembered, by every copy, after logging resumed.
    EXPECT_TRUE(log.linesLost());
    EXPECT_TRUE(copy.linesLost());
    // A RunLog built separately on the same path starts with a clear flag.
    EXPECT_FALSE(RunLog(path).linesLost()) << "another log of the same file lost nothing";
}

// A symbolic link in the log's place is an unwritable log, wherever it
// points: the line is lost and nothing is written or created through it.
TEST(RunLog, SymbolicLinkInPlaceOfTheLogIsNeverFollowed) {
    struct Case {
        const char* name;
        bool targetExists;
    };
    for (const Case& c : {Case{"link to an existing file", true}, Case{"dangling link", false}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("VLHDPH2013.log");
        const QString target = dir.filePath("elsewhere.txt");
        if (c.targetExists) {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a log\n");
        }
        // QFile::link(target, path) makes the log's path a symbolic link that points to target.
        ASSERT_TRUE(QFile::link(target, path));
        RunLog log(path, FixedClock{QDateTime(QDate(2013, 1, 1), QTime(1, 0))}, Czech);
        EXPECT_FALSE(log.write("lost"));
        EXPECT_TRUE(QFileInfo(path).isSymLink());
        if (c.targetExists) {
            EXPECT_EQ(readAll(target), QByteArray("not a log\n"));
        } else {
            EXPECT_FALSE(QFileInfo::exists(target));
        }
        // Once the link is gone, logging resumes in a file of its own.
        ASSERT_TRUE(QFile::remove(path));
        EXPECT_TRUE(log.write("back"));
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_EQ(readAll(path), QByteArray("01.01.13 1:00:00 | back\r\n"));
    }
}

// Whatever umask the program was started with, a new log is readable by
// everyone and writable by its owner only; an existing log keeps its mode.
TEST(RunLog, NewLogIsCreatedWithMode0644WhateverTheUmask) {
    // Under umask 0777, a file created with a mode filtered by the umask would end up with no
    // permission bits, yet 0644 is expected. The mode therefore cannot come from the umask alone.
    for (mode_t mask : {mode_t(0000), mode_t(0022), mode_t(0077), mode_t(0777)}) {
        SCOPED_TRACE(mask);
        QTemporaryDir dir;
        const QString path = dir.filePath("VLHDPH2013.log");
        // umask is process-wide and returns the previous mask; the mask is put back before any
        // ASSERT can leave the loop.
        const mode_t previous = ::umask(mask);
        const bool written = RunLog(path).write("first");
        ::umask(previous);
        ASSERT_TRUE(written);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits.
        EXPECT_EQ(info.st_mode & 07777, mode_t(0644));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("VLHDPH2013.log");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // An existing 0600 log, appended to under umask 0, must stay 0600: only a new file gets 0644.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    const mode_t previous = ::umask(0);
    EXPECT_TRUE(RunLog(path).write("appended"));
    ::umask(previous);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode_t(0600));
}

TEST(RunLog, MissingDirectoryFails) {
    // The missing directory is not created, so the write fails.
    RunLog log("/nonexistent-dir-for-vlh/VLHDPH2013.log");
    EXPECT_FALSE(log.write("x"));
}

TEST(ProgramDir, IsTheExecutablesFolderWhateverTheWorkingDirectory) {
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    // canonicalFilePath resolves /proc/self/exe to the running binary, and section('/', 0, -2)
    // drops its file name, leaving the folder.
    const QString expected =
        QFileInfo("/proc/self/exe").canonicalFilePath().section('/', 0, -2) + "/";
    EXPECT_EQ(programDir(), expected);
    // The working directory is restored so that later tests find relative paths as before.
    QDir::setCurrent(before);
}

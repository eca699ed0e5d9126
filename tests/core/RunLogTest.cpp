#include "RunLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct FixedClock {
    QDateTime now;
    QDateTime operator()() const { return now; }
};

const QLocale Czech(QLocale::Czech, QLocale::CzechRepublic);

} // namespace

TEST(RunLog, LineIsTimeStampSeparatorMessageAndCrLf) {
    QTemporaryDir dir;
    const QString path = dir.filePath("VLHDPH2013.log");
    RunLog log(path, FixedClock{QDateTime(QDate(2012, 12, 31), QTime(14, 5, 9))}, Czech);
    ASSERT_TRUE(log.write("KROK 1         | "));
    EXPECT_EQ(readAll(path), QByteArray("31.12.12 14:05:09 | KROK 1         | \r\n"));
}

TEST(RunLog, MidnightShowsTheDateAlone) {
    struct Case {
        QTime time;
        QByteArray stamp;
    };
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
    RunLog(path, clock, Czech).write("one");
    RunLog(path, clock, Czech).write("");
    EXPECT_EQ(readAll(path), QByteArray("earlier run\r\n01.01.13 | one\r\n01.01.13 | \r\n"));
}

TEST(RunLog, MessagesAreWrittenUnchangedInUtf8) {
    QTemporaryDir dir;
    const QString path = dir.filePath("VLHDPH2013.log");
    RunLog log(path, FixedClock{QDateTime(QDate(2013, 1, 1), QTime(0, 0))}, Czech);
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
    EXPECT_FALSE(log.write("lost"));
    ASSERT_TRUE(QDir().rmdir(path));
    EXPECT_TRUE(log.write("back"));
    EXPECT_EQ(readAll(path), QByteArray("01.01.13 1:00:00 | back\r\n"));
}

TEST(RunLog, MissingDirectoryFails) {
    RunLog log("/nonexistent-dir-for-vlh/VLHDPH2013.log");
    EXPECT_FALSE(log.write("x"));
}

TEST(RunLog, ProgramLogLivesBesideTheExecutableWhateverTheWorkingDirectory) {
    setProgramRunLogPath({});
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    const QString expected =
        QFileInfo("/proc/self/exe").canonicalFilePath().section('/', 0, -2) + "/VLHDPH2013.log";
    EXPECT_EQ(programRunLog().path(), expected);
    QDir::setCurrent(before);
}

TEST(RunLog, ProgramLogCanBeRedirected) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.log");
    setProgramRunLogPath(path);
    EXPECT_TRUE(WriteLog("hello"));
    EXPECT_TRUE(readAll(path).endsWith(" | hello\r\n"));
    setProgramRunLogPath({});
}

/*
 * Runs the check program for the tests, either inside the test process with temporary files as its
 * standard output and error, or as the built executable in a child process, and gathers its exit
 * code and both outputs into a CheckRun. CheckTest writes aliases.conf in its settings folder to
 * point at the test database once the base fixture has set up. It closes its own connection before
 * each run. It also drives the update program's full and stock runs in process, so a test can
 * change the database between checks. checkedBackup and expectBackupLeavesAnExistingFileAlone wrap
 * the backup command with the expectations the tests share.
 */
#include "CheckFixture.h"

#include "RecordingView.h"
#include "check/CheckProgram.h"
#include "update/UpdateSession.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

QString readWritten(std::FILE* file) {
    // The program wrote through this same FILE*, so buffered bytes must reach the file and the
    // position must go back to the start before anything can be read.
    std::fflush(file);
    std::rewind(file);
    QByteArray bytes;
    char buffer[4096];
    size_t n = 0;
    // Reads in 4096-byte chunks until fread returns 0, at the end of the file or on an error.
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, qsizetype(n));
    return QString::fromUtf8(bytes);
}

QJsonObject CheckRun::json() const {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(out.toUtf8(), &error);
    // A parse failure or a non-object only records a failure and does not stop the test, so
    // callers then get an empty object and their own key checks fail too.
    EXPECT_EQ(error.error, QJsonParseError::NoError)
        << error.errorString().toStdString() << " in: " << out.toStdString();
    EXPECT_TRUE(document.isObject()) << out.toStdString();
    return document.object();
}

CheckRun runCheck(const QString& settingsDir, const QStringList& arguments) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    CheckRun run;
    // The folder is handed over with a trailing '/', as a prefix that file names are joined onto.
    run.exitCode = runCheckProgram(arguments, settingsDir + QLatin1Char('/'), out, err);
    run.out = readWritten(out);
    run.err = readWritten(err);
    std::fclose(out);
    std::fclose(err);
    return run;
}

CheckRun runCheckExecutable(const QString& programDir, const QStringList& arguments) {
    QProcess process;
    process.start(programDir + QStringLiteral("/vlhdph2013-check"), arguments);
    CheckRun run;
    // Waits at most 120000 ms, two minutes. On a timeout the child is killed and reaped so that it
    // cannot outlive the test, and the run keeps exitCode -1 with empty outputs.
    if (!process.waitForFinished(120000)) {
        ADD_FAILURE() << "the program did not end: " << process.errorString().toStdString();
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash gives -1, because exitCode() means nothing unless the exit was normal.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

void expectRowCountFinding(const Findings& findings, const char* detail) {
    QStringList details;
    for (const Finding& f : findings) {
        EXPECT_EQ(f.check, QStringLiteral("row_counts"));
        details << f.detail;
    }
    // An empty detail expects no findings at all. Otherwise it expects exactly one, so two
    // findings with the same detail still fail.
    EXPECT_EQ(details, *detail ? QStringList{QString::fromUtf8(detail)} : QStringList());
}

void pointAliasAt(const QString& dir, const QString& connectionString) {
    QFile aliases(dir + QStringLiteral("/aliases.conf"));
    ASSERT_TRUE(aliases.open(QIODevice::WriteOnly | QIODevice::Truncate));
    aliases.write(QStringLiteral("VLH = %1\n").arg(connectionString).toUtf8());
}

void CheckTest::SetUp() {
    DatabaseTest::SetUp();
    // When the base setup skipped the test or failed fatally, no aliases.conf is written into a
    // folder that may not be usable.
    if (IsSkipped() || HasFatalFailure())
        return;
    pointAliasAt(settingsDir(), dbPath());
}

CheckRun CheckTest::check(const QStringList& arguments) {
    db_.close();
    return runCheck(settingsDir(), arguments);
}

QJsonObject CheckTest::checkedBackup(const QString& file) {
    const CheckRun run = check(
        {QStringLiteral("backup"), file, QStringLiteral("--check"), QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const QJsonObject report = run.json();
    EXPECT_TRUE(report.value(QStringLiteral("ok")).toBool());
    EXPECT_TRUE(report.value(QStringLiteral("checked")).toBool());
    EXPECT_EQ(report.value(QStringLiteral("findings")).toArray(), QJsonArray())
        << run.out.toStdString();
    // The file must be non-empty, so a missing file and a reported size of 0 cannot agree by
    // accident.
    EXPECT_GT(QFileInfo(file).size(), 0);
    EXPECT_EQ(report.value(QStringLiteral("size")).toInteger(), QFileInfo(file).size());
    return report;
}

void CheckTest::fullRun(int option) {
    RecordingView view;
    view.option = option;
    // A fresh session is built on each call, on the test database as a local connection and
    // logging to the fixture's run log.
    UpdateSession session(localDatabase(dbPath()), dbPath(), *runLog_);
    session.runFullUpdate(view);
}

void CheckTest::stockUpdate() {
    RecordingView view;
    UpdateSession session(localDatabase(dbPath()), dbPath(), *runLog_);
    session.runStockUpdate(view);
}

void CheckTest::expectBackupLeavesAnExistingFileAlone() {
    const QString file = dir_.filePath(QStringLiteral("earlier.fbk"));
    QFile earlier(file);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier backup");
    earlier.close();
    const CheckRun run = check({QStringLiteral("backup"), file});
    EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("již existuje"))) << run.err.toStdString();
    // Reopening and comparing the bytes shows that the refused backup did not touch the earlier
    // file.
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("an earlier backup"));
}

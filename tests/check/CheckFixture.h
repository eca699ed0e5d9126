#pragma once

#include "TestDatabase.h"
#include "inspect/Finding.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdio>

// What one run of the check program left: its exit code, its standard
// output and standard error.
struct CheckRun {
    int exitCode = -1;
    QString out;
    QString err;

    // Standard output read as the one JSON object --json promises; an empty
    // object (and a test failure) when it is not one.
    QJsonObject json() const;
};

// All that was written to a temporary file, from its start, as UTF-8.
QString readWritten(std::FILE* file);

// Runs the check program in this process with aliases.conf (and DPH.ini, if
// there is one) from settingsDir.
CheckRun runCheck(const QString& settingsDir, const QStringList& arguments);

// Runs the built program as a separate process, as an operator would.
CheckRun runCheckExecutable(const QString& programDir, const QStringList& arguments);

// Expects the one "row_counts" finding with the given detail, or none when
// detail is empty.
void expectRowCountFinding(const Findings& findings, const char* detail);

// Writes "VLH = <connection string>" as the aliases.conf of dir.
void pointAliasAt(const QString& dir, const QString& connectionString);

// The sample hotel with the check program's settings beside it, and the
// update program's procedures to run on it in this process.
class CheckTest : public DatabaseTest {
  protected:
    CheckTest() : DatabaseTest(Content::SampleHotel) {}
    void SetUp() override;

    // Runs the check program on the test's database; the test's own
    // connection is closed first so that it is not another attachment.
    CheckRun check(const QStringList& arguments);
    // Runs "backup FILE --check --json" and expects a backup in file whose
    // restore gave every row back; returns the report.
    QJsonObject checkedBackup(const QString& file);
    // Runs "backup FILE" onto a file that is there already and expects the
    // refusal, exit code 2, with the file as it was.
    void expectBackupLeavesAnExistingFileAlone();

    // The full update run with the staying-guest option (0 to 3 for a to d),
    // as the main button does it.
    void fullRun(int option = 0);
    // The stock-and-banquet button's run.
    void stockUpdate();

    QString settingsDir() const { return dir_.path(); }
};

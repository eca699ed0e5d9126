#pragma once

#include <QList>
#include <QString>

// One thing a check found wrong: which check, and the table, rate, procedure
// or trigger concerned.
struct Finding {
    QString check;
    QString detail;
};

using Findings = QList<Finding>;

// The program's exit codes.
enum ExitCode {
    ExitOk = 0,
    ExitFindings = 1,
    // Cannot connect, bad usage, a backup that could not be written, or a
    // restore that could not be made.
    ExitFailure = 2,
};

#pragma once

#include <QList>
#include <QString>

// One thing a check found wrong: which check, and the table, rate, procedure
// or trigger concerned; for a finding with one known remedy, that remedy as
// one short Czech line with the exact command ("gfix -online ...").
struct Finding {
    QString check;
    QString detail;
    QString fix{};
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

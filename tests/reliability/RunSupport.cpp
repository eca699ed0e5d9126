/*
 * Checks that each statement line of a run log is directly followed by an engine error line,
 * reporting each miss as its own non-fatal test failure.
 */
#include "RunSupport.h"

#include <gtest/gtest.h>

#include <string>

int expectAnErrorAfterEachStatement(const QStringList& lines, const QString& containing) {
    int statements = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!isStatementLine(lines[i]))
            continue;
        ++statements;
        // A statement on the last line has no next line to check, so it fails but still counts.
        if (i + 1 == lines.size()) {
            ADD_FAILURE() << "the log ends with a statement and no error line after it: "
                          << lines[i].toStdString();
            continue;
        }
        const QString& next = lines[i + 1];
        if (!isErrorLine(next) || !next.contains(containing)) {
            // With empty text any error line passes, so the message names no wanted text.
            const std::string wanted = containing.isEmpty()
                                           ? std::string()
                                           : " containing \"" + containing.toStdString() + '"';
            ADD_FAILURE() << "no error line" << wanted << " after: " << lines[i].toStdString()
                          << "\nthen: " << next.toStdString();
        }
    }
    return statements;
}

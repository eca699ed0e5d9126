#pragma once

#include "LogText.h"
#include "RecordingView.h"

#include <QString>
#include <QStringList>

// The step whose closing sequence is running: the last "step N" event of the
// view, 0 before the first.
inline int stepClosing(const RecordingView& view) {
    for (qsizetype i = view.events.size() - 1; i >= 0; --i)
        if (view.events[i].startsWith(QLatin1String("step ")))
            return view.events[i].section(QLatin1Char(' '), 1, 1).toInt();
    return 0;
}

inline bool isStatementLine(const QString& line) {
    return line.startsWith(QLatin1String("EXEC SQL       | ")) ||
           line.startsWith(QLatin1String("SELECT SQL     | "));
}
inline bool isErrorLine(const QString& line) {
    return line.startsWith(QLatin1String("ENGINE ERROR   | "));
}

// Checks that every statement line of the log lines is followed by an error
// line that contains the text (any error line when the text is empty). Each
// statement without one is a test failure of its own, naming the statement
// and the line after it. Returns how many statement lines there are.
int expectAnErrorAfterEachStatement(const QStringList& lines, const QString& containing = {});

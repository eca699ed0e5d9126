#pragma once

#include <QString>
#include <QStringList>

// Reading the run log back in tests. A log line is "time stamp | message";
// a statement of several lines (a server script) goes on over lines without
// a time stamp of their own.

// The message of a log line: what follows its time stamp and " | ". A line
// without one is all message.
QString logMessageOf(const QString& line);

// Every line of the log (lines end in CR LF), each without its time stamp;
// the continuation lines of a script are lines of their own.
QStringList logMessages(const QString& logPath);

// The messages of the lines that begin with a time stamp: the continuation
// lines of a script are left out.
QStringList logLines(const QString& logPath);

/*
 * Reads the run log back for tests: fileLines loads the whole file as CR LF separated lines, and
 * logMessageOf strips the time stamp from a line; logMessages applies that to every line, logLines
 * only to lines that begin with a time stamp.
 */
#include "LogText.h"

#include <QFile>

namespace {

const QString Separator = QStringLiteral(" | ");

QStringList fileLines(const QString& logPath) {
    QFile f(logPath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    // A final CR LF leaves an empty last piece after the split; dropping it keeps the list to real
    // lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

QString logMessageOf(const QString& line) {
    const qsizetype sep = line.indexOf(Separator);
    // Only the first separator counts: "10:00 | a | b" gives "a | b".
    return sep < 0 ? line : line.mid(sep + Separator.size());
}

QStringList logMessages(const QString& logPath) {
    QStringList lines = fileLines(logPath);
    for (QString& line : lines)
        line = logMessageOf(line);
    return lines;
}

QStringList logLines(const QString& logPath) {
    QStringList messages;
    for (const QString& line : fileLines(logPath)) {
        // A time stamp starts with a digit of the date.
        if (line.indexOf(Separator) > 0 && line.at(0).isDigit())
            messages << logMessageOf(line);
    }
    return messages;
}

#pragma once

#include "RecordingView.h"
#include "ServerScripts.h"

#include <QFile>
#include <QString>
#include <QStringList>

// The recording window with the five server scripts in its memos, as the
// main window carries them.
inline void loadScripts(RecordingView& view) {
    for (ServerScript script : InstallOrder)
        view.scripts[static_cast<int>(script)] = joinScriptLines(serverScriptLines(script));
}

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

// The log's messages whose line begins with a time stamp: the continuation
// lines of a multi-line script are left out.
inline QStringList logLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        QString line = QString::fromUtf8(raw);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype sep = line.indexOf(QStringLiteral(" | "));
        // A time stamp starts with a digit of the date.
        if (sep > 0 && line.at(0).isDigit())
            out << line.mid(sep + 3);
    }
    return out;
}

/*
 * Keeps the name=value lines in their order. Each lookup uses the first line whose name matches
 * without regard to case.
 */
#include "ConnectionParams.h"

qsizetype ConnectionParams::indexOf(const QString& name) const {
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const QString& line = lines_[i];
        // A line without '=' never matches any name.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString ConnectionParams::value(const QString& name) const {
    const qsizetype i = indexOf(name);
    // The value is everything after the first '=', so a value may itself contain '='.
    return i < 0 ? QString() : lines_[i].mid(lines_[i].indexOf(QLatin1Char('=')) + 1);
}

bool ConnectionParams::contains(const QString& name) const {
    return indexOf(name) >= 0;
}

// An empty value removes only the first matching line. Otherwise that line is rewritten with the
// name spelt as given, or a new line is appended.
void ConnectionParams::setValue(const QString& name, const QString& value) {
    const qsizetype i = indexOf(name);
    if (value.isEmpty()) {
        if (i >= 0)
            lines_.removeAt(i);
        return;
    }
    const QString line = name + QLatin1Char('=') + value;
    if (i >= 0)
        lines_[i] = line;
    else
        lines_.append(line);
}

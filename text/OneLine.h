#pragma once

#include <QString>

// Text that another party wrote (a database row any user may change, a
// server's message) shown as one line of a log or a box: every control
// character, line ends and tabs among them, becomes a blank, and a text
// longer than maxLength is cut there and ends with "...". A forged value
// cannot start a line of its own that would pass for the program's.
QString oneLine(const QString& text, qsizetype maxLength = 200);

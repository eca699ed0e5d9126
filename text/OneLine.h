#pragma once

#include <QString>

// Text that another party wrote (a database row any user may change, a
// server's or a trigger's message, a client's program name) shown as one line
// of a log, a terminal or a box. Every control character (line ends, tabs,
// ESC, BEL, the C1 controls), every line or paragraph separator and every
// invisible format character (bidi overrides and isolates, zero-width
// spaces and joiners, the byte-order mark) becomes one blank, and a text
// longer than maxLength is cut there and ends with "...". A forged value
// cannot start a line of its own that would pass for the program's, drive a
// terminal, or show its characters in another order than they are stored.
// Text without such characters and within the bound keeps every character.
QString oneLine(const QString& text, qsizetype maxLength = 200);

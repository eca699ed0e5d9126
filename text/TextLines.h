#pragma once

#include <QByteArray>
#include <QList>

// The lines of a text as bytes, without their line ends. Every line end of
// the desktops the files come from counts (CR LF, LF, CR), a UTF-8
// byte-order mark at the start is skipped, and a last line without a line
// end is a line all the same; an empty text has no lines.
QList<QByteArray> splitLines(const QByteArray& text);

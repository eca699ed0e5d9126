/*
 * Splits bytes into lines after dropping a leading UTF-8 byte-order mark. CR LF counts as one
 * break, and a break at the very end adds no empty last line.
 */
#include "text/TextLines.h"

QList<QByteArray> splitLines(const QByteArray& text) {
    const QByteArray bytes = text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text;
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '\n' || c == '\r') {
            lines.append(bytes.mid(start, i - start));
            // Skipping the LF of a CR LF pair keeps it from ending a second, empty line.
            if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(bytes.mid(start));
    return lines;
}

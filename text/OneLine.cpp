#include "OneLine.h"

QString oneLine(const QString& text, qsizetype maxLength) {
    QString out;
    out.reserve(qMin(text.size(), maxLength + 3));
    for (const QChar c : text) {
        if (out.size() == maxLength) {
            out += QStringLiteral("...");
            break;
        }
        // Unicode's line and paragraph separators end a line too.
        const bool breaks = c.category() == QChar::Other_Control ||
                            c.category() == QChar::Separator_Line ||
                            c.category() == QChar::Separator_Paragraph;
        out += breaks ? QChar(QLatin1Char(' ')) : c;
    }
    return out;
}

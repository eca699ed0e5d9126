/*
 * Makes text fit on one line. Each code point, with a valid surrogate pair counted as one, becomes
 * a blank when outOfLine classes it as a control, format, separator or lone surrogate. Output
 * stops after maxLength code points.
 */
#include "text/OneLine.h"

namespace {

bool outOfLine(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Other_Control:       // C0, DEL, C1: CR, LF, ESC, BEL, CSI...
    case QChar::Other_Format:        // bidi controls, zero-width characters
    case QChar::Separator_Line:      // U+2028
    case QChar::Separator_Paragraph: // U+2029
    case QChar::Other_Surrogate:     // a lone half of a pair
        return true;
    default:
        return false;
    }
}

} // namespace

QString oneLine(const QString& text, qsizetype maxLength) {
    QString out;
    out.reserve(qMin(text.size(), maxLength + 3));
    qsizetype characters = 0;
    for (qsizetype i = 0; i < text.size();) {
        // The limit counts code points, not UTF-16 units. "..." is added only when more text
        // remains, so a text of exactly maxLength is kept whole.
        if (characters == maxLength) {
            out += QStringLiteral("...");
            break;
        }
        char32_t c = text[i].unicode();
        qsizetype units = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        if (outOfLine(c))
            out += QLatin1Char(' ');
        else
            out += text.mid(i, units);
        i += units;
        ++characters;
    }
    return out;
}

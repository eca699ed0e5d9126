#pragma once

// Properties every layout must have, whatever the markup: used by the
// randomized test and by the fuzz target.

#include "ui/html/HtmlLayout.h"

#include <QString>

namespace vlh::html::testing {

// Returns a description of the first broken property, or an empty string.
inline QString checkLayoutInvariants(const QString& input, const Style& style,
                                     const Layout& layout) {
    const qsizetype prepared = prepareText(input).text.size();
    // Every line takes at least one character of the prepared text.
    if (layout.lines.size() > prepared)
        return QStringLiteral("%1 lines from %2 characters").arg(layout.lines.size()).arg(prepared);

    const int bottom = layout.bounds.top() + layout.bounds.height();
    qsizetype drawn = 0;
    for (qsizetype i = 0; i < layout.lines.size(); ++i) {
        const LineInfo& line = layout.lines[i];
        if (line.rect.width() < 0 || line.rect.height() < 0)
            return QStringLiteral("line %1 has a negative size").arg(i);
        if (i > 0) {
            const LineInfo& previous = layout.lines[i - 1];
            if (style.lineSpacing >= 0 && line.rect.top() < previous.rect.top())
                return QStringLiteral("line %1 lies above line %2").arg(i).arg(i - 1);
            // A line is only started when the one before left room for the
            // height of its starting font.
            if (line.rect.top() + previous.startFontHeight > bottom)
                return QStringLiteral("line %1 lies below the cut").arg(i);
        }
    }
    for (const LayoutItem& item : layout.items) {
        if (item.line < 0 || item.line >= layout.lines.size())
            return QStringLiteral("item on line %1 of %2").arg(item.line).arg(layout.lines.size());
        if (item.rect.width() < 0 || item.rect.height() < 0)
            return QStringLiteral("item with a negative size on line %1").arg(item.line);
        if (item.kind == ItemKind::Text) {
            if (item.text.isEmpty())
                return QStringLiteral("empty text item on line %1").arg(item.line);
            for (int index : item.mnemonicIndexes)
                if (index < 0 || index >= item.text.size())
                    return QStringLiteral("mnemonic %1 outside \"%2\"").arg(index).arg(item.text);
            drawn += item.text.size();
        }
    }
    // Runs never show more characters than the text holds, apart from one
    // ellipsis per line.
    if (drawn > prepared + layout.lines.size())
        return QStringLiteral("%1 characters drawn from %2").arg(drawn).arg(prepared);
    return QString();
}

} // namespace vlh::html::testing

#pragma once

// Shared by the tests and the fuzz target of the markup renderer.

#include "ui/html/HtmlLayout.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include <ostream>

namespace vlh::html::testing {

// Deterministic metrics: every UTF-16 unit has the same width, and a font's
// height follows its size, so that positions can be worked out by hand.
class FixedMetrics final : public TextMetrics {
  public:
    explicit FixedMetrics(int charWidth = 10, int heightNumerator = 2, int heightDenominator = 1)
        : charWidth_(charWidth), numerator_(heightNumerator), denominator_(heightDenominator) {}

    int textWidth(const QFont&, const QString& text) const override {
        return charWidth_ * int(text.size());
    }

    int textHeight(const QFont& font) const override {
        const int size = font.pointSize() > 0 ? font.pointSize() : font.pixelSize();
        return size * numerator_ / denominator_;
    }

  private:
    int charWidth_;
    int numerator_;
    int denominator_;
};

// A palette whose roles all differ, so that a colour shows where it came from.
inline QPalette distinctPalette() {
    QPalette palette;
    int n = 1;
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        for (int group = 0; group < QPalette::NColorGroups; ++group) {
            palette.setColor(QPalette::ColorGroup(group), QPalette::ColorRole(role),
                             QColor(n % 256, (n * 7) % 256, (n * 13) % 256));
            ++n;
        }
    }
    return palette;
}

// The label's font is 10 points (20 px high with the default FixedMetrics);
// its colour is neither black nor any colour the markup names.
inline Style testStyle() {
    Style style;
    style.font = QFont(QStringLiteral("Tahoma"));
    style.font.setPointSize(10);
    style.fontColor = QColor(50, 60, 70);
    style.wordWrap = true;
    style.lineSpacing = 0;
    style.linkColor = QColor(0, 0, 200);
    style.shadowColor = QColor(90, 90, 90);
    style.shadowOffset = 2;
    style.palette = distinctPalette();
    return style;
}

} // namespace vlh::html::testing

// Readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QColor& c, std::ostream* os) {
    *os << (c.isValid() ? c.name(QColor::HexArgb).toStdString() : std::string("(invalid)"));
}
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

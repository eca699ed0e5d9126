/*
 * Draws a finished layout with a QPainter and supplies the Qt-backed text metrics the layout is
 * measured with. paintLayout() walks the items in list order and sends each one to a drawing
 * routine for its kind, so later items draw over earlier ones. The painter's state is saved around
 * the whole walk and around each routine that changes it. Measuring through QtTextMetrics with the
 * same paint device keeps the widths used for layout consistent with what is drawn.
 */
#include "ui/html/HtmlPaint.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>

namespace vlh::html {

namespace {

// With a device, the metrics follow that device's resolution; without one, the screen's metrics
// are used.
QFontMetrics metricsFor(const QFont& font, const QPaintDevice* device) {
    return device ? QFontMetrics(font, device) : QFontMetrics(font);
}

void paintBackground(QPainter& painter, const LayoutItem& item) {
    if (!item.gradientTo.isValid()) {
        painter.fillRect(item.rect, item.color);
        return;
    }
    // The gradient runs from the rect's left edge to its right edge, so the colour changes
    // horizontally only.
    QLinearGradient gradient(item.rect.topLeft(), item.rect.topRight());
    gradient.setColorAt(0, item.color);
    gradient.setColorAt(1, item.gradientTo);
    painter.fillRect(item.rect, gradient);
}

void paintText(QPainter& painter, const LayoutItem& item) {
    painter.save();
    painter.setFont(item.font);
    const QFontMetrics fm = painter.fontMetrics();

    // Text turns about the bottom-left corner of its run, counter-clockwise
    // for positive angles as font escapement does.
    QPoint origin(item.rect.left(), item.rect.top());
    // Qt's rotate() turns clockwise for positive angles, so the angle is negated. The pivot is
    // moved to the row just below the rect, because bottomLeft() is the last row inside it. With
    // origin (0, -height), the box's bottom edge then lies on that pivot.
    if (item.rotation != 0) {
        painter.translate(item.rect.bottomLeft() + QPoint(0, 1));
        painter.rotate(-item.rotation);
        origin = QPoint(0, -item.rect.height());
    }
    const QRect box(origin, item.rect.size());
    if (item.background.isValid())
        painter.fillRect(box, item.background);

    // drawText takes a baseline point, so the ascent is added to the box's top.
    const QPoint baseline(origin.x(), origin.y() + fm.ascent());
    // The shadow is drawn first and shifted right and down by the same offset, so the text itself
    // lies over it.
    if (item.shadowColor.isValid()) {
        painter.setPen(item.shadowColor);
        painter.drawText(baseline + QPoint(item.shadowOffset, item.shadowOffset), item.text);
    }
    painter.setPen(item.color);
    painter.drawText(baseline, item.text);

    // Each underline spans one character. It starts at the advance of the text before that
    // character and sits at the font's underline position below the baseline, and it is at least
    // one pixel thick. Indexes outside the text are skipped.
    for (int index : item.mnemonicIndexes) {
        if (index < 0 || index >= item.text.size())
            continue;
        const int x = fm.horizontalAdvance(item.text.left(index));
        const int w = fm.horizontalAdvance(item.text.at(index));
        painter.fillRect(QRect(baseline.x() + x, baseline.y() + fm.underlinePos(), w,
                               std::max(1, fm.lineWidth())),
                         item.color);
    }
    painter.restore();
}

void paintBullet(QPainter& painter, const LayoutItem& item) {
    switch (item.bulletShape) {
    case BulletShape::Square:
        painter.fillRect(item.rect, item.color);
        break;
    case BulletShape::Circle:
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(item.color);
        painter.drawEllipse(item.rect);
        painter.restore();
        break;
    case BulletShape::Glyph: {
        // The glyph's ink, not its line box, is centred on the bullet's place,
        // so that the bullet sits level with the square and circle ones.
        painter.save();
        painter.setFont(item.font);
        painter.setPen(item.color);
        const QRect ink = painter.fontMetrics().tightBoundingRect(item.text);
        // Subtracting the ink box's centre from the bullet's centre places the glyph's visible
        // shape, not its advance box, at the centre.
        painter.drawText(item.rect.center() - ink.center(), item.text);
        painter.restore();
        break;
    }
    }
}

void paintZigzag(QPainter& painter, const LayoutItem& item) {
    // Only the part that can show is drawn: an overflowing run may be far wider
    // than the device.
    int from = item.rect.left();
    int to = item.rect.left() + item.rect.width();
    if (const QPaintDevice* device = painter.device()) {
        const QRect visible = painter.worldTransform().inverted().mapRect(
            QRect(0, 0, device->width(), device->height()));
        // The device rectangle is mapped back into item coordinates to find what can show. The
        // start is snapped to an even offset from the run's left edge, one step before the visible
        // part. For example, with a run at x 0 and visible left at 7, the start is (7/2 - 1) * 2 =
        // 4.
        from = std::max(from, item.rect.left() + ((visible.left() - item.rect.left()) / 2 - 1) * 2);
        to = std::min(to, visible.right() + 2);
    }
    if (to <= from)
        return;
    QPolygon points;
    // The bottom row of the rect is top + height - 1, so the teeth stay inside it.
    const int low = item.rect.top() + item.rect.height() - 1;
    const int high = item.rect.top();
    // Even steps from the run's left edge keep the teeth in place however much is cut.
    for (int x = from; x <= to; x += 2)
        points << QPoint(x, ((x - item.rect.left()) / 2) % 2 == 0 ? low : high);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(item.color, 1));
    painter.drawPolyline(points);
    painter.restore();
}

} // namespace

void paintLayout(QPainter& painter, const Layout& layout) {
    painter.save();
    for (const LayoutItem& item : layout.items) {
        switch (item.kind) {
        case ItemKind::Background:
            paintBackground(painter, item);
            break;
        case ItemKind::Text:
            paintText(painter, item);
            break;
        case ItemKind::Rule:
            painter.fillRect(item.rect, item.color);
            break;
        case ItemKind::Bullet:
            paintBullet(painter, item);
            break;
        case ItemKind::Zigzag:
            paintZigzag(painter, item);
            break;
        }
    }
    painter.restore();
}

// The device is only pointed to, not owned, so it must outlive these metrics.
QtTextMetrics::QtTextMetrics(const QPaintDevice* device) : device_(device) {}

int QtTextMetrics::textWidth(const QFont& font, const QString& text) const {
    return metricsFor(font, device_).horizontalAdvance(text);
}

// The height depends only on the font, as TextMetrics requires: every text in one font gets the
// same line height.
int QtTextMetrics::textHeight(const QFont& font) const {
    return metricsFor(font, device_).height();
}

} // namespace vlh::html

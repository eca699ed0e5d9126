#include "ui/widgets/SmoothProgressBar.h"

#include <QPainter>

SmoothProgressBar::SmoothProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

void SmoothProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The trough takes the colour of text fields (the base role), the filled
    // part the selection colour, as the classic Windows bar does.
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    const QRect trough = rect().adjusted(1, 1, -1, -1);
    // A reset bar sits below its minimum; an empty range has nothing to show.
    const qint64 span = qint64(maximum()) - minimum();
    if (span <= 0 || value() < minimum() || trough.isEmpty())
        return;

    const double fraction = double(qint64(value()) - minimum()) / double(span);
    const bool vertical = orientation() == Qt::Vertical;
    const int length = vertical ? trough.height() : trough.width();
    const int filled = qRound(length * fraction);
    if (filled <= 0)
        return;

    // Horizontal bars grow in the reading direction, vertical ones upwards;
    // invertedAppearance turns either round, as in QProgressBar.
    bool fromEnd = vertical ? !invertedAppearance() : invertedAppearance();
    if (!vertical && layoutDirection() == Qt::RightToLeft)
        fromEnd = !fromEnd;

    QRect bar = trough;
    if (vertical) {
        bar.setHeight(filled);
        if (fromEnd)
            bar.moveBottom(trough.bottom());
    } else {
        bar.setWidth(filled);
        if (fromEnd)
            bar.moveRight(trough.right());
    }
    painter.fillRect(bar, palette().color(QPalette::Highlight));
}

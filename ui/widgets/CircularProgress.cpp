/*
 * Animates a ring of twelve spokes in which a dark head segment advances one place each timer
 * tick. A QBasicTimer delivers the ticks to timerEvent(), and each tick moves `step_` forward
 * modulo the segment count and schedules a repaint. paintEvent() colours each spoke from
 * segmentAt(), which depends only on how far the spoke lies behind `step_`. The show, hide and
 * enabled-change handlers pass through syncTimer(), so the timer runs only while the widget is
 * both enabled and visible.
 */
#include "ui/widgets/CircularProgress.h"

#include <QEvent>
#include <QPainter>
#include <QTimerEvent>

#include <algorithm>

namespace {

// How many Active segments trail behind the Transition one.
constexpr int kActiveTrail = 2;

// The C++ % operator keeps the sign of a negative operand, so -1 % 12 is -1. Adding the count maps
// it to 11.
int wrapped(int value) {
    const int r = value % CircularProgress::SegmentCount;
    return r < 0 ? r + CircularProgress::SegmentCount : r;
}

} // namespace

CircularProgress::CircularProgress(QWidget* parent) : QWidget(parent) {}

void CircularProgress::setInterval(int ms) {
    ms = std::max(ms, 1);
    if (ms == interval_)
        return;
    // QBasicTimer::start() on an active timer restarts it with the new period.
    interval_ = ms;
    // A running timer keeps its old period until restarted.
    if (timer_.isActive())
        timer_.start(interval_, this);
}

void CircularProgress::setStep(int step) {
    step = wrapped(step);
    if (step == step_)
        return;
    step_ = step;
    update();
}

CircularProgress::Segment CircularProgress::segmentAt(int index) const {
    // This counts how many places the index lies behind the head, going backward round the ring.
    // At step 5, segment 5 is Progress, 4 is Transition, 3 and 2 are Active, and the rest are
    // Inactive. At step 0, segment 11 is the Transition.
    const int behindHead = wrapped(step_ - index);
    if (behindHead == 0)
        return Segment::Progress;
    if (behindHead == 1)
        return Segment::Transition;
    if (behindHead <= 1 + kActiveTrail)
        return Segment::Active;
    return Segment::Inactive;
}

QColor CircularProgress::colorOf(Segment segment) {
    switch (segment) {
    case Segment::Progress:
        return QColor(0x80, 0x00, 0x40);
    case Segment::Transition:
        return QColor(0x00, 0x00, 0xA0);
    case Segment::Active:
        return QColor(0x9F, 0x9F, 0xFF);
    case Segment::Inactive:
        // Inactive leaves the switch and gets the silver returned below it.
        break;
    }
    return QColor(0xC0, 0xC0, 0xC0);
}

QSize CircularProgress::sizeHint() const {
    return {60, 60};
}

QSize CircularProgress::minimumSizeHint() const {
    return {16, 16};
}

void CircularProgress::paintEvent(QPaintEvent*) {
    const qreal side = std::min(width(), height());
    // One pixel is kept free so the antialiased edge stays inside the widget. Below 6 px on the
    // short side, nothing is drawn.
    const qreal outer = side / 2.0 - 1.0;
    if (outer <= 2.0)
        return;
    // Spokes from half the radius to the rim, thick enough to read as blocks
    // at the usual 60 px size.
    const qreal inner = outer * 0.5;
    // At 60 px, the outer radius is 29, the inner radius 14.5 and the thickness about 7.
    const qreal thickness = std::max(outer * 0.24, 2.0);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.translate(width() / 2.0, height() / 2.0);

    // Each spoke is centred on the vertical axis and runs from the rim up to the inner radius. A
    // corner radius of half the thickness fully rounds its ends.
    const QRectF spoke(-thickness / 2.0, -outer, thickness, outer - inner);
    const qreal corner = thickness / 2.0;
    for (int i = 0; i < SegmentCount; ++i) {
        painter.save();
        // Positive angles turn clockwise on screen, so index 0 stays at the top.
        painter.rotate(360.0 * i / SegmentCount);
        painter.setBrush(colorOf(segmentAt(i)));
        painter.drawRoundedRect(spoke, corner, corner);
        painter.restore();
    }
}

void CircularProgress::timerEvent(QTimerEvent* event) {
    // Timers other than this widget's own are passed on to the base class.
    if (event->timerId() != timer_.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    step_ = wrapped(step_ + 1);
    update();
}

void CircularProgress::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    syncTimer();
}

void CircularProgress::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_.stop();
}

void CircularProgress::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        syncTimer();
}

void CircularProgress::syncTimer() {
    if (isEnabled() && isVisible()) {
        // An active timer is left as it is, so repeated shows or enables do not reset its phase.
        if (!timer_.isActive())
            timer_.start(interval_, this);
    } else {
        timer_.stop();
    }
}

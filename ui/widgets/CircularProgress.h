#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QWidget>

// A ring of segments with a dark head that runs round clockwise, showing
// that work is in progress. The segments are spokes reaching from half the
// radius out to the rim. The indicator has no background of its own:
// whatever lies beneath shows between the spokes.
//
// The head moves one segment per timer tick. The timer only runs while the
// indicator is both enabled and visible, so hiding or disabling it freezes
// the ring and costs nothing.
class CircularProgress : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int interval READ interval WRITE setInterval)
    Q_PROPERTY(int step READ step WRITE setStep)

  public:
    static constexpr int SegmentCount = 12;

    // Behind the head (Progress) comes one Transition segment and then a
    // short trail of Active ones; the rest of the ring is Inactive.
    enum class Segment { Inactive, Active, Transition, Progress };
    Q_ENUM(Segment)

    explicit CircularProgress(QWidget* parent = nullptr);

    // Milliseconds between two moves of the head; at least 1.
    void setInterval(int ms);
    int interval() const { return interval_; }

    // Segment index of the head, 0 to SegmentCount - 1. Segment 0 is at twelve
    // o'clock and the indices run clockwise. Any value is taken modulo the
    // segment count.
    int step() const { return step_; }
    void setStep(int step);

    // What segment `index` shows at the current step.
    Segment segmentAt(int index) const;
    static QColor colorOf(Segment segment);

    bool isAnimating() const { return timer_.isActive(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void syncTimer();

    QBasicTimer timer_;
    int interval_ = 100;
    int step_ = 0;
};

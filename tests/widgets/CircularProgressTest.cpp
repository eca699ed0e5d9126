/*
 * Tests the CircularProgress ring. It animates only while it is visible, its parents included, and
 * enabled. A timer moves its step at the set interval, and steps wrap round the segment count.
 * Each segment is classed by its distance behind the head, and the painting depends on the step
 * alone. Pixel checks grab the widget into an image and sample each spoke at the point spokeCentre
 * computes.
 */
#include "ui/widgets/CircularProgress.h"
#include "Pixels.h"

#include <QSet>
#include <QTest>

#include <QtMath>

namespace {

using Segment = CircularProgress::Segment;

// The segments are spokes reaching from half the radius to the rim; three
// quarters of the way out every one of them is solid colour.
QPoint spokeCentre(const QImage& image, int index) {
    // Three quarters of the way from centre to rim, measured on the shorter side; for a 60 by 60
    // widget that is 0.75 × 30 = 22.5 px from the centre.
    const qreal radius = 0.75 * std::min(image.width(), image.height()) / 2.0;
    // Index 0 lies at the top, and since x uses sine and y subtracts cosine, the indices run
    // clockwise: a quarter of the segment count lands at three o'clock.
    const qreal angle = qDegreesToRadians(360.0 * index / CircularProgress::SegmentCount);
    return QPointF(image.width() / 2.0 + radius * std::sin(angle),
                   image.height() / 2.0 - radius * std::cos(angle))
        .toPoint();
}

} // namespace

class TestCircularProgress : public QObject {
    Q_OBJECT

  private slots:
    void defaults();
    void animatesOnlyWhenShownAndEnabled_data();
    void animatesOnlyWhenShownAndEnabled();
    void followsItsParent();
    void timerMovesTheHead();
    void frozenWhileHidden();
    void intervalChanges();
    void stepWrapsRound_data();
    void stepWrapsRound();
    void segmentsBehindTheHead();
    void segmentColoursAtTheirPlaces_data();
    void segmentColoursAtTheirPlaces();
    void drawnFromTheStepAlone();
    void noBackgroundOrBorder();
};

// Out of the box the ring is still: step 0, a 100 ms interval, a 60 by 60 size hint and no
// animation, since it has not been shown.
void TestCircularProgress::defaults() {
    CircularProgress ring;
    QCOMPARE(ring.interval(), 100);
    QCOMPARE(ring.step(), 0);
    QVERIFY(!ring.isAnimating());
    QCOMPARE(ring.sizeHint(), QSize(60, 60));
}

void TestCircularProgress::animatesOnlyWhenShownAndEnabled_data() {
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("animating");
    QTest::newRow("hidden, disabled") << false << false << false;
    QTest::newRow("hidden, enabled") << false << true << false;
    QTest::newRow("shown, disabled") << true << false << false;
    QTest::newRow("shown, enabled") << true << true << true;
}

// Each row is reached once from a fresh ring and once after the ring has been fully switched on,
// so both the starting and the stopping paths are checked.
void TestCircularProgress::animatesOnlyWhenShownAndEnabled() {
    QFETCH(bool, shown);
    QFETCH(bool, enabled);
    QFETCH(bool, animating);

    // Reach the state from both directions: switching on, then off again.
    CircularProgress ring;
    ring.setEnabled(enabled);
    ring.setVisible(shown);
    QCOMPARE(ring.isAnimating(), animating);

    ring.setEnabled(true);
    ring.show();
    QVERIFY(ring.isAnimating());
    ring.setEnabled(enabled);
    ring.setVisible(shown);
    QCOMPARE(ring.isAnimating(), animating);
}

// The ring's own show is not enough: animation needs the window shown and enabled too, and stops
// whenever the window is hidden or disabled.
void TestCircularProgress::followsItsParent() {
    QWidget window;
    CircularProgress ring(&window);
    ring.show();
    QVERIFY(!ring.isAnimating()); // the window is not shown yet

    window.show();
    QVERIFY(ring.isAnimating());
    window.setEnabled(false);
    QVERIFY(!ring.isAnimating());
    window.setEnabled(true);
    QVERIFY(ring.isAnimating());
    window.hide();
    QVERIFY(!ring.isAnimating());
}

// With a 20 ms period two steps should arrive well within the two-second wait.
void TestCircularProgress::timerMovesTheHead() {
    CircularProgress ring;
    ring.setInterval(20);
    ring.show();
    QTRY_VERIFY_WITH_TIMEOUT(ring.step() >= 2, 2000);
}

// While hidden, and again while shown but disabled, no timer ticks arrive, so the step set by hand
// stays at 5 through 150 ms, roughly fifteen periods.
void TestCircularProgress::frozenWhileHidden() {
    CircularProgress ring;
    ring.setInterval(10);
    ring.show();
    ring.hide();
    ring.setStep(5);
    QTest::qWait(150);
    QCOMPARE(ring.step(), 5);

    ring.show();
    ring.setEnabled(false);
    QTest::qWait(150);
    QCOMPARE(ring.step(), 5);
}

// Three steps within 250 ms cannot come from the old 100 ms period, which would give at most two.
void TestCircularProgress::intervalChanges() {
    CircularProgress ring;
    ring.show();
    ring.setInterval(15);
    QCOMPARE(ring.interval(), 15);
    QVERIFY(ring.isAnimating());
    // The new period applies at once, not after the old 100 ms one.
    QTRY_VERIFY_WITH_TIMEOUT(ring.step() >= 3, 250);

    // A zero interval is raised to 1 ms.
    ring.setInterval(0);
    QCOMPARE(ring.interval(), 1);
}

// Steps are stored modulo the segment count in the range 0 to count − 1, so values beyond either
// end fold back in.
void TestCircularProgress::stepWrapsRound_data() {
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("step");
    QTest::newRow("within the ring") << 7 << 7;
    QTest::newRow("one round on") << CircularProgress::SegmentCount + 1 << 1;
    QTest::newRow("one back") << -1 << CircularProgress::SegmentCount - 1;
}

void TestCircularProgress::stepWrapsRound() {
    QFETCH(int, set);
    QFETCH(int, step);
    CircularProgress ring;
    ring.setStep(set);
    QCOMPARE(ring.step(), step);
}

// For every head position the pattern walking backwards is Progress at the head, Transition one
// behind, at least one Active, then only Inactive up to a full round. Positions are taken modulo n
// so the walk wraps past index 0.
void TestCircularProgress::segmentsBehindTheHead() {
    CircularProgress ring;
    const int n = CircularProgress::SegmentCount;
    for (int step = 0; step < n; ++step) {
        ring.setStep(step);
        // Walking back from the head: the head, one transition, a trail of
        // active segments, and only inactive ones after that.
        QCOMPARE(ring.segmentAt(step), Segment::Progress);
        QCOMPARE(ring.segmentAt((step + n - 1) % n), Segment::Transition);
        int back = 2;
        while (ring.segmentAt((step + n - back) % n) == Segment::Active)
            ++back;
        QVERIFY2(back > 2, "no active trail");
        for (; back < n; ++back)
            QCOMPARE(ring.segmentAt((step + n - back) % n), Segment::Inactive);
    }
}

void TestCircularProgress::segmentColoursAtTheirPlaces_data() {
    QTest::addColumn<int>("step");
    QTest::newRow("at the top") << 0;
    QTest::newRow("at three o'clock") << 3;
    QTest::newRow("past half way") << 7;
}

void TestCircularProgress::segmentColoursAtTheirPlaces() {
    QFETCH(int, step);
    // The four segment colours the ring is expected to use.
    const QColor progress(0x80, 0x00, 0x40), transition(0x00, 0x00, 0xA0);
    const QColor active(0x9F, 0x9F, 0xFF), inactive(0xC0, 0xC0, 0xC0);
    QCOMPARE(CircularProgress::colorOf(Segment::Progress), progress);
    QCOMPARE(CircularProgress::colorOf(Segment::Transition), transition);
    QCOMPARE(CircularProgress::colorOf(Segment::Active), active);
    QCOMPARE(CircularProgress::colorOf(Segment::Inactive), inactive);

    CircularProgress ring;
    ring.resize(60, 60);
    ring.setStep(step);
    const QImage image = pixels::image(ring.grab());

    // Each spoke is painted in the colour of its segment, and at any step all
    // four colours are on show.
    QSet<QRgb> shown;
    // Every spoke is sampled and must match its segment's colour within the small tolerance
    // pixels::near allows.
    for (int index = 0; index < CircularProgress::SegmentCount; ++index) {
        const QColor want = CircularProgress::colorOf(ring.segmentAt(index));
        const QColor got = image.pixelColor(spokeCentre(image, index));
        QVERIFY2(
            pixels::near(got, want, 2),
            qPrintable(
                QStringLiteral("segment %1: %2, not %3").arg(index).arg(got.name(), want.name())));
        shown.insert(want.rgb());
    }
    QCOMPARE(shown, (QSet<QRgb>{progress.rgb(), transition.rgb(), active.rgb(), inactive.rgb()}));
    QCOMPARE(ring.segmentAt(step), Segment::Progress);
}

// Steps 4 and 5 must paint differently, and step 4 plus one full round must give exactly the
// step-4 image, so nothing besides the wrapped step feeds the painting.
void TestCircularProgress::drawnFromTheStepAlone() {
    CircularProgress ring;
    ring.resize(60, 60);
    ring.setStep(4);
    const QImage atFour = pixels::image(ring.grab());
    ring.setStep(5);
    const QImage atFive = pixels::image(ring.grab());
    QVERIFY(atFour != atFive);
    ring.setStep(4 + CircularProgress::SegmentCount);
    QCOMPARE(pixels::image(ring.grab()), atFour);
}

// Over a green window, the ring's corners, edge midpoints and centre (40, 40, the middle of the 60
// px ring placed at 10, 10) must all show green, since the spokes start at half the radius and
// nothing else is painted.
void TestCircularProgress::noBackgroundOrBorder() {
    QWidget window;
    pixels::paintGreen(window);
    window.resize(80, 80);
    CircularProgress ring(&window);
    ring.setGeometry(10, 10, 60, 60);

    const QImage image = pixels::image(window.grab());
    const QColor green(Qt::green);
    // Corners, edges and the hub of the ring show what lies beneath.
    for (const QPoint& p : {QPoint(10, 10), QPoint(69, 10), QPoint(10, 69), QPoint(69, 69),
                            QPoint(40, 10), QPoint(10, 40), QPoint(40, 40)})
        QVERIFY2(image.pixelColor(p) == green, qPrintable(QStringLiteral("(%1, %2): %3")
                                                              .arg(p.x())
                                                              .arg(p.y())
                                                              .arg(image.pixelColor(p).name())));
}

QTEST_MAIN(TestCircularProgress)
#include "CircularProgressTest.moc"

/*
 * Checks SmoothProgressBar by grabbing it as an image and counting pixels. A fixed palette makes
 * the fill exactly kHighlight and the empty trough exactly kBase. The tests assume a one-pixel
 * frame, so a bar w pixels wide has a trough of w - 2 pixels starting at x = 1.
 */
#include "ui/widgets/SmoothProgressBar.h"
#include "Pixels.h"

#include <QTest>

namespace {

const QColor kHighlight(0, 0, 255);
const QColor kBase(Qt::white);

// Every test calls this before grabbing, so that comparing pixels to kHighlight and kBase does not
// depend on the platform's palette.
void paint(SmoothProgressBar& bar) {
    QPalette palette = bar.palette();
    palette.setColor(QPalette::Highlight, kHighlight);
    palette.setColor(QPalette::Base, kBase);
    bar.setPalette(palette);
}

} // namespace

class TestSmoothProgressBar : public QObject {
    Q_OBJECT

  private slots:
    void startsEmptyAtZero();
    void fillIsProportionate_data();
    void fillIsProportionate();
    void resetBarIsEmpty();
    void verticalFillsFromTheBottom();
};

void TestSmoothProgressBar::startsEmptyAtZero() {
    SmoothProgressBar bar;
    QCOMPARE(bar.minimum(), 0);
    QCOMPARE(bar.maximum(), 100);
    QCOMPARE(bar.value(), 0);
    QVERIFY(!bar.isTextVisible());

    paint(bar);
    bar.resize(481, 17);
    const QImage image = pixels::image(bar.grab());
    // At value 0 not a single pixel may carry the highlight colour.
    QCOMPARE(pixels::count(image, [](const QColor& c) { return c == kHighlight; }), 0);
}

void TestSmoothProgressBar::fillIsProportionate_data() {
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("width");

    QTest::newRow("empty") << 100 << 0 << 481;
    // Narrower than any chunk a blocky style would draw.
    QTest::newRow("one per cent") << 100 << 1 << 481;
    QTest::newRow("half") << 100 << 50 << 481;
    QTest::newRow("full") << 100 << 100 << 481;
    QTest::newRow("third of eight steps") << 8 << 3 << 481;
    QTest::newRow("last of eight steps") << 8 << 8 << 481;
    QTest::newRow("fifth of twelve") << 12 << 5 << 200;
}

void TestSmoothProgressBar::fillIsProportionate() {
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(int, width);

    SmoothProgressBar bar;
    paint(bar);
    bar.resize(width, 17);
    bar.setMaximum(maximum);
    bar.setValue(value);
    QCOMPARE(bar.value(), value);

    const QImage image = pixels::image(bar.grab());
    const int trough = width - 2;
    // The share of the trough is rounded: width 481 gives trough 479, so 1 of 100 expects
    // qRound(4.79) = 5 pixels and 3 of 8 expects qRound(179.625) = 180.
    const int expected = qRound(double(trough) * value / maximum);

    // The two outermost rows at the top and at the bottom are not checked; every row between them
    // must show the same fill.
    for (int y = 2; y < image.height() - 2; ++y) {
        int filled = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // One continuous run from the left edge of the trough, then the
            // bare trough: no gaps, no chunks, no text.
            if (x >= 1 && x < 1 + expected)
                QVERIFY2(c == kHighlight, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            else if (x >= 1 + expected && x < 1 + trough)
                QVERIFY2(c == kBase, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            // The count runs over the whole row, frame included, so highlight pixels outside the
            // trough also fail the comparison below.
            filled += c == kHighlight ? 1 : 0;
        }
        QCOMPARE(filled, expected);
    }
}

void TestSmoothProgressBar::resetBarIsEmpty() {
    SmoothProgressBar bar;
    paint(bar);
    bar.resize(200, 17);
    bar.setValue(40);
    // reset() must clear the 40 set just before it.
    bar.reset();
    const QImage image = pixels::image(bar.grab());
    QCOMPARE(pixels::count(image, [](const QColor& c) { return c == kHighlight; }), 0);
}

void TestSmoothProgressBar::verticalFillsFromTheBottom() {
    SmoothProgressBar bar;
    paint(bar);
    bar.setOrientation(Qt::Vertical);
    bar.resize(17, 102);
    bar.setValue(25);
    const QImage image = pixels::image(bar.grab());
    // The check reads one column down the middle. Height 102 leaves a trough of 100 pixels, so 25
    // of 100 must light exactly 25 of them.
    const int x = image.width() / 2;
    int filled = 0;
    for (int y = 0; y < image.height(); ++y)
        filled += image.pixelColor(x, y) == kHighlight ? 1 : 0;
    QCOMPARE(filled, 25);
    // The fill must touch the bottom of the trough (y = height - 2) and leave its top (y = 1)
    // bare.
    QCOMPARE(image.pixelColor(x, image.height() - 2), kHighlight);
    QCOMPARE(image.pixelColor(x, 1), kBase);
}

QTEST_MAIN(TestSmoothProgressBar)
#include "SmoothProgressBarTest.moc"

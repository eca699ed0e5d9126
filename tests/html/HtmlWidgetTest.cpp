// The label widgets drawn on the offscreen platform: what matters is visible
// in their pixels.

#include "HtmlTestSupport.h"
#include "ui/html/HtmlLabel.h"
#include "ui/html/ReflectionLabel.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

using vlh::HtmlLabel;
using vlh::ReflectionLabel;

// isInk compares against this colour, and prepare paints it as the window background.
const QColor kBackground(Qt::white);

// Auto-filling the white background makes every undrawn pixel equal kBackground in the grab. Text
// defaults to black at 14 points.
template <typename Label> void prepare(Label& label, QSize size, int pointSize = 14) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(pointSize);
    label.setFont(font);
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, kBackground);
    palette.setColor(QPalette::WindowText, Qt::black);
    label.setPalette(palette);
    label.setAutoFillBackground(true);
    label.resize(size);
}

// Converting to ARGB32 makes pixel() return plain QRgb values that the helpers below can compare.
QImage grabImage(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

bool isInk(QRgb pixel) {
    // Alpha is dropped before comparing, so only a colour difference counts as ink.
    return qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)) != kBackground.rgb();
}

bool isRed(QRgb pixel) {
    // The thresholds allow for antialiasing: (230, 40, 40) counts as red, but a pinkish (255, 128,
    // 128) does not.
    return qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

// The smallest rectangle holding every pixel that differs from the background.
QRect inkBounds(const QImage& image, int top = 0, int bottom = -1) {
    // A negative bottom means the image height; rows in [top, bottom) are scanned.
    if (bottom < 0)
        bottom = image.height();
    // A default QRect is null; uniting it with a pixel rectangle yields that rectangle, so bounds
    // stays invalid when no ink is found.
    QRect bounds;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isInk(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// How far a row is from the background, summed over its pixels.
long rowInk(const QImage& image, int y) {
    long sum = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        // A white pixel adds 0 and a black one adds 765.
        sum += (255 - qRed(p)) + (255 - qGreen(p)) + (255 - qBlue(p));
    }
    return sum;
}

struct RedCase {
    const char* markup;
    bool red;
};

std::ostream& operator<<(std::ostream& os, const RedCase& c) {
    return os << c.markup;
}

class HtmlLabelRed : public ::testing::TestWithParam<RedCase> {};

// Every case must draw some ink, so no case passes by drawing nothing. Requiring more than 20 red
// pixels ignores a few stray antialiased ones.
TEST_P(HtmlLabelRed, DrawsRedTextOnlyWhereTheMarkupSaysSo) {
    HtmlLabel label;
    prepare(label, QSize(300, 60));
    label.setHtmlText({QString::fromUtf8(GetParam().markup)});
    const QImage image = grabImage(label);
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += isRed(image.pixel(x, y)) ? 1 : 0;
    EXPECT_TRUE(inkBounds(image).isValid());
    if (GetParam().red)
        EXPECT_GT(red, 20);
    else
        EXPECT_EQ(red, 0);
}

// Red comes from hex in either case, from a lower-case tag and attribute, or from "clred". Blue,
// the unrecognised "red" and an escaped tag shown as text must draw no red.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlLabelRed,
    ::testing::Values(RedCase{"<FONT color=\"#FF0000\">MMMM</FONT>", true},
                      RedCase{"<B><font COLOR=\"#ff0000\">MMMM</font></B>", true},
                      RedCase{"<FONT color=\"clred\">MMMM</FONT>", true}, RedCase{"MMMM", false},
                      RedCase{"<FONT color=\"#0000FF\">MMMM</FONT>", false},
                      RedCase{"<FONT color=\"red\">MMMM</FONT>", false},
                      RedCase{"&lt;FONT color=\"#FF0000\"&gt;MMMM", false}));

struct AlignCase {
    const char* align;
    int expectedCentre; // -1: left edge, -2: right edge, else the centre
};

std::ostream& operator<<(std::ostream& os, const AlignCase& c) {
    return os << c.align;
}

class HtmlLabelAlignment : public ::testing::TestWithParam<AlignCase> {};

// The left edge must be within 4 px, the right within 6 px of the 400 px width, and the centre
// within 3 px of 200.
TEST_P(HtmlLabelAlignment, PutsTheInkWhereTheParagraphSays) {
    HtmlLabel label;
    prepare(label, QSize(400, 60));
    label.setHtmlText(
        {QStringLiteral("<P align=\"%1\">HHHH</P>").arg(QLatin1String(GetParam().align))});
    const QRect ink = inkBounds(grabImage(label));
    ASSERT_TRUE(ink.isValid());
    switch (GetParam().expectedCentre) {
    case -1:
        EXPECT_LE(ink.left(), 4);
        break;
    case -2:
        EXPECT_GE(ink.right(), 400 - 6);
        break;
    default:
        EXPECT_NEAR(ink.center().x(), GetParam().expectedCentre, 3);
    }
    // The ink is much narrower than the label: alignment, not stretching.
    EXPECT_LT(ink.width(), 150);
}

INSTANTIATE_TEST_SUITE_P(Cases, HtmlLabelAlignment,
                         ::testing::Values(AlignCase{"left", -1}, AlignCase{"center", 200},
                                           AlignCase{"right", -2}));

TEST(HtmlLabelWidget, LayoutAndPlainTextDescribeWhatIsDrawn) {
    HtmlLabel label;
    prepare(label, QSize(514, 137));
    const QStringList notice = {
        QString::fromUtf8("<P align=\"center\"><FONT color=\"#FF0000\">Chyba při pokusu o "
                          "připojení k serveru!</FONT><br>"),
        QString::fromUtf8("Restartujte počítač a spusťte aplikaci znovu!<br><br>"),
        QString::fromUtf8("kde lze spustit aplikaci Velmora!<br></P>")};
    label.setHtmlText(notice);
    EXPECT_EQ(label.htmlText(), notice);
    EXPECT_EQ(label.plainText(),
              QString::fromUtf8("Chyba při pokusu o připojení k serveru!\n"
                                "Restartujte počítač a spusťte aplikaci znovu!\n\n"
                                "kde lze spustit aplikaci Velmora!"));

    // Each line's ink lies in the band the layout gives it.
    const vlh::html::Layout layout = label.currentLayout();
    const QImage image = grabImage(label);
    for (int line : {0, 1, 3}) {
        const QRect band = layout.lines[line].rect;
        const QRect ink = inkBounds(image, band.top(), band.top() + band.height());
        ASSERT_TRUE(ink.isValid()) << line;
        EXPECT_NEAR(ink.center().x(), 257, 4) << line;
    }
    // The empty line's band is shrunk by 3 px at each side, so ink from neighbouring lines
    // reaching into it is not counted.
    EXPECT_FALSE(inkBounds(image, layout.lines[2].rect.top() + 3, layout.lines[2].rect.bottom() - 3)
                     .isValid());
}

TEST(HtmlLabelWidget, FieldPlaceholdersShowTheirNames) {
    HtmlLabel label;
    prepare(label, QSize(300, 40));
    label.setHtmlText({QStringLiteral("Pokoj <#Cislo>")});
    EXPECT_EQ(label.plainText(), QStringLiteral("Pokoj (Cislo)"));
}

// At 120 px the five words must wrap onto several lines; with wrap off, they must stay on one.
TEST(HtmlLabelWidget, FontColourAndWordWrapReachTheRenderer) {
    HtmlLabel label;
    prepare(label, QSize(120, 200));
    label.setHtmlText({QStringLiteral("one two three four five")});
    EXPECT_EQ(label.fontColor(), QColor(Qt::black));
    const int wrapped = int(label.currentLayout().lines.size());
    EXPECT_GT(wrapped, 1);
    label.setWordWrap(false);
    EXPECT_EQ(label.currentLayout().lines.size(), 1);

    // Wrap is turned back on before grabbing, so the red count comes from the wrapped layout.
    label.setFontColor(QColor(255, 0, 0));
    label.setWordWrap(true);
    int red = 0;
    const QImage image = grabImage(label);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += isRed(image.pixel(x, y)) ? 1 : 0;
    EXPECT_GT(red, 20);

    label.setLineSpacing(10);
    const auto spaced = label.currentLayout();
    ASSERT_GE(spaced.lines.size(), 2);
    EXPECT_EQ(spaced.lines[1].rect.top(), spaced.lines[0].rect.height() + 10);
}

TEST(ReflectionLabelWidget, MirrorsTheTextBelowItAndFadesOut) {
    ReflectionLabel label;
    prepare(label, QSize(300, 70), 16);
    label.setHtmlText(QString::fromUtf8("<B>Velmora <FONT color=\"#FF0000\">DPH 2013</FONT></B>"));
    // With no reflection height set, it is expected to be 20.
    EXPECT_EQ(label.reflectionHeight(), 20);
    EXPECT_EQ(label.plainText(), QStringLiteral("Velmora DPH 2013"));

    const int top = label.reflectionTop();
    ASSERT_GT(top, 10);
    ASSERT_LT(top + 20, 70);
    const QImage image = grabImage(label);
    const QRect text = inkBounds(image, 0, top);
    const QRect reflection = inkBounds(image, top, top + 20);
    ASSERT_TRUE(text.isValid());
    ASSERT_TRUE(reflection.isValid());
    // Nothing is drawn below the reflection.
    EXPECT_FALSE(inkBounds(image, top + 20, 70).isValid());

    // Each reflection row is a fainter copy of the text row it mirrors, and
    // the further from the text, the fainter.
    QList<double> ratios;
    // Row top+k mirrors row top-1-k. Source rows with ink of 2000 or less, under three black
    // pixels' worth, are skipped because their ratio would be unstable.
    for (int k = 0; k < 20; ++k) {
        const long source = rowInk(image, top - 1 - k);
        if (source > 2000)
            ratios.append(double(rowInk(image, top + k)) / double(source));
    }
    ASSERT_GE(ratios.size(), 5);
    for (double ratio : ratios)
        EXPECT_LT(ratio, 0.6);
    EXPECT_GT(ratios.front(), 0.15);
    // The fade must fall by at least 0.1 from the first ratio to the last, and no step may rise by
    // more than 0.02.
    EXPECT_GT(ratios.front(), ratios.back() + 0.1);
    for (int i = 1; i < ratios.size(); ++i)
        EXPECT_LE(ratios[i], ratios[i - 1] + 0.02) << i;

    // The red part of the title is mirrored in a paler red.
    bool pinkish = false;
    // Only the first 6 reflection rows are searched for a faded red: high red, green clearly below
    // it, and green close to blue.
    for (int y = top; y < top + 6 && !pinkish; ++y)
        for (int x = 0; x < image.width() && !pinkish; ++x) {
            const QRgb p = image.pixel(x, y);
            pinkish = qRed(p) > 200 && qGreen(p) < 230 && qGreen(p) + 20 < qRed(p) &&
                      qAbs(qGreen(p) - qBlue(p)) < 20;
        }
    EXPECT_TRUE(pinkish);
}

TEST(ReflectionLabelWidget, ZeroHeightDrawsNoReflection) {
    ReflectionLabel label;
    prepare(label, QSize(300, 70), 16);
    label.setHtmlText(QStringLiteral("<B>Velmora</B>"));
    label.setReflectionHeight(0);
    const int top = label.reflectionTop();
    // Nothing may be drawn from one row below reflectionTop onward, and the size hint ends exactly
    // at the text.
    EXPECT_FALSE(inkBounds(grabImage(label), top + 1, 70).isValid());
    EXPECT_EQ(label.sizeHint().height(), top);
}

TEST(ReflectionLabelWidget, SizeHintLeavesRoomForTheReflection) {
    ReflectionLabel label;
    prepare(label, QSize(10, 10), 16);
    label.setHtmlText(QStringLiteral("<B>Velmora DPH 2013</B>"));
    const QSize hint = label.sizeHint();
    label.resize(hint);
    EXPECT_EQ(label.reflectionTop() + 20, hint.height());
    EXPECT_FALSE(label.currentLayout().lines[0].elided);
    EXPECT_EQ(label.plainText(), QStringLiteral("Velmora DPH 2013"));
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (as test discovery does) needs no display.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // The widgets need a QApplication, which is created only when tests will actually run.
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

/*
 * Tests GlowButton, whose face (Normal, Hot, Pressed or Disabled) follows hover, press, check and
 * enabled state. Each face paints an upper gradient and a lower mirror gradient, sampled down one
 * column near the left edge. enter and leave send synthetic hover events straight to the button,
 * and apply puts a button into one of the Setup states. prepare gives every face test the same
 * caption and size. The remaining tests cover caption colour, grey disabled text, long captions,
 * the focus rectangle and the face after a click.
 */
#include "ui/widgets/GlowButton.h"
#include "Pixels.h"

#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

// The states apply can put a button into; the Hot variants combine a hover with a press or a
// disable.
enum class Setup { Plain, Hot, Down, Checked, Disabled, DisabledHot, DownHot };

// Hover is faked by sending an enter event at (5, 5) directly, so no real cursor movement is
// needed.
void enter(GlowButton& button) {
    const QPointF inside(5, 5);
    QEnterEvent event(inside, inside, button.mapToGlobal(inside));
    QApplication::sendEvent(&button, &event);
}

void leave(GlowButton& button) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&button, &event);
}

// The button is not shown; events are delivered straight to it with sendEvent and QTest.
void apply(GlowButton& button, Setup setup) {
    switch (setup) {
    case Setup::Plain:
        break;
    case Setup::Hot:
        enter(button);
        break;
    case Setup::Down:
        QTest::mousePress(&button, Qt::LeftButton);
        break;
    case Setup::Checked:
        button.setCheckable(true);
        button.setChecked(true);
        break;
    case Setup::Disabled:
        button.setEnabled(false);
        break;
    // Hovered first and then disabled: the disabled face must win over the hot one.
    case Setup::DisabledHot:
        enter(button);
        button.setEnabled(false);
        break;
    // Pressed while hovered: the pressed face must win over the hot one.
    case Setup::DownHot:
        enter(button);
        QTest::mousePress(&button, Qt::LeftButton);
        break;
    }
}

} // namespace

// Setup is registered as a metatype so it can serve as a QTest data column; the macro sits at
// global scope, outside the namespace blocks.
Q_DECLARE_METATYPE(Setup)

namespace {

// The button used throughout: the size of the dialog's OK button, with a
// caption narrow enough to leave the face's edges free of text.
void prepare(GlowButton& button) {
    button.setText(QStringLiteral("OK"));
    button.resize(174, 41);
}

// The main window's button captions: 16 px, bold.
QFont captionFont() {
    QFont font = QApplication::font();
    font.setPixelSize(16);
    font.setBold(true);
    return font;
}

// A pair of gradient end colours, used to show the normal face matches none of the other faces.
struct Gradient {
    QColor from, to;
};

// Columns near the left edge (clear of the caption and the rounded corner),
// rows of the upper and the lower half.
constexpr int kColumn = 6;

} // namespace

class TestGlowButton : public QObject {
    Q_OBJECT

  private slots:
    void faceFollowsState_data();
    void faceFollowsState();
    void normalFaceIsNoneOfTheOthers();
    void hotFaceEndsWhenTheMouseLeaves();
    void textColour();
    void disabledTextIsGrey();
    void longCaptionIsNotCut();
    void focusRectangleWhenFocused();
    void pressedFaceEndsWithTheClick();
};

// Checked and pressed share one face and its colours. The disabled face is flat F2 grey above, and
// its mirror runs from B6 back to F2.
void TestGlowButton::faceFollowsState_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<GlowButton::Face>("face");
    QTest::addColumn<QColor>("faceFrom");
    QTest::addColumn<QColor>("faceTo");
    QTest::addColumn<QColor>("mirrorFrom");
    QTest::addColumn<QColor>("mirrorTo");

    const QColor pressedFrom(0xCA, 0xD8, 0xF5), pressedTo(0xA0, 0xBD, 0xF9);
    const QColor pressedMirrorFrom(0x9C, 0xB4, 0xF5), pressedMirrorTo(0xDC, 0xDF, 0xFF);
    const QColor hotFrom(0xE1, 0xF0, 0xF5), hotTo(0xB2, 0xD2, 0xF9);
    const QColor hotMirrorFrom(0xAD, 0xC8, 0xF5), hotMirrorTo(0xF4, 0xF8, 0xFF);
    const QColor disabled(0xF2, 0xF2, 0xF2), disabledMirrorFrom(0xB6, 0xB6, 0xB6);

    QTest::newRow("hot") << Setup::Hot << GlowButton::Face::Hot << hotFrom << hotTo << hotMirrorFrom
                         << hotMirrorTo;
    QTest::newRow("pressed") << Setup::Down << GlowButton::Face::Pressed << pressedFrom << pressedTo
                             << pressedMirrorFrom << pressedMirrorTo;
    QTest::newRow("checked") << Setup::Checked << GlowButton::Face::Pressed << pressedFrom
                             << pressedTo << pressedMirrorFrom << pressedMirrorTo;
    QTest::newRow("pressed under the mouse")
        << Setup::DownHot << GlowButton::Face::Pressed << pressedFrom << pressedTo
        << pressedMirrorFrom << pressedMirrorTo;
    QTest::newRow("disabled") << Setup::Disabled << GlowButton::Face::Disabled << disabled
                              << disabled << disabledMirrorFrom << disabled;
    QTest::newRow("disabled under the mouse")
        << Setup::DisabledHot << GlowButton::Face::Disabled << disabled << disabled
        << disabledMirrorFrom << disabled;
}

void TestGlowButton::faceFollowsState() {
    QFETCH(Setup, setup);
    QFETCH(GlowButton::Face, face);
    QFETCH(QColor, faceFrom);
    QFETCH(QColor, faceTo);
    QFETCH(QColor, mirrorFrom);
    QFETCH(QColor, mirrorTo);

    GlowButton button;
    prepare(button);
    apply(button, setup);
    QCOMPARE(button.face(), face);

    const QImage image = pixels::image(button.grab());
    // For the 41 px button middle is 20: upper rows 3 to 18 and lower rows 21 to 37 are checked
    // against their gradients, while row 20, the seam, is skipped.
    const int middle = image.height() / 2;

    // Every pixel of each half lies on its gradient...
    for (int y = 3; y < middle - 1; ++y) {
        const QColor c = image.pixelColor(kColumn, y);
        QVERIFY2(pixels::between(c, faceFrom, faceTo, 3),
                 qPrintable(QStringLiteral("upper half, row %1: %2").arg(y).arg(c.name())));
    }
    for (int y = middle + 1; y < image.height() - 3; ++y) {
        const QColor c = image.pixelColor(kColumn, y);
        QVERIFY2(pixels::between(c, mirrorFrom, mirrorTo, 3),
                 qPrintable(QStringLiteral("lower half, row %1: %2").arg(y).arg(c.name())));
    }
    // ...and each gradient runs from its first colour to its last, top down.
    QVERIFY(pixels::near(image.pixelColor(kColumn, 2), faceFrom, 14));
    QVERIFY(pixels::near(image.pixelColor(kColumn, middle - 1), faceTo, 14));
    QVERIFY(pixels::near(image.pixelColor(kColumn, middle + 1), mirrorFrom, 14));
    QVERIFY(pixels::near(image.pixelColor(kColumn, image.height() - 3), mirrorTo, 14));
}

// The normal face has no colours of its own pinned. Its upper sample, at a quarter of the height,
// must fall outside the hot, pressed and disabled upper gradients, be light, and differ from the
// lower sample at three quarters.
void TestGlowButton::normalFaceIsNoneOfTheOthers() {
    GlowButton button;
    prepare(button);
    QCOMPARE(button.face(), GlowButton::Face::Normal);

    const QImage image = pixels::image(button.grab());
    const QColor upper = image.pixelColor(kColumn, image.height() / 4);
    const QColor lower = image.pixelColor(kColumn, image.height() * 3 / 4);
    const QList<Gradient> others = {{QColor(0xE1, 0xF0, 0xF5), QColor(0xB2, 0xD2, 0xF9)},
                                    {QColor(0xCA, 0xD8, 0xF5), QColor(0xA0, 0xBD, 0xF9)},
                                    {QColor(0xF2, 0xF2, 0xF2), QColor(0xF2, 0xF2, 0xF2)}};
    for (const Gradient& other : others)
        QVERIFY2(!pixels::between(upper, other.from, other.to, 2), qPrintable(upper.name()));
    // A light face with a visible mirror half.
    QVERIFY(upper.lightness() > 200);
    QVERIFY(upper != lower);
}

// Leaving must restore the normal face pixel for pixel, not merely its state.
void TestGlowButton::hotFaceEndsWhenTheMouseLeaves() {
    GlowButton button;
    prepare(button);
    const QImage normal = pixels::image(button.grab());

    enter(button);
    QCOMPARE(button.face(), GlowButton::Face::Hot);
    leave(button);
    QCOMPARE(button.face(), GlowButton::Face::Normal);
    QCOMPARE(pixels::image(button.grab()), normal);

    // Hidden under the mouse: it will not get the leave event.
    enter(button);
    // Showing and then hiding a hovered button must drop the hot face even though no leave event
    // follows.
    button.show();
    button.hide();
    QCOMPARE(button.face(), GlowButton::Face::Normal);
}

// The default black caption puts more than 50 near-black pixels on the face and no red ones. After
// switching to red the counts reverse, and no black pixel remains anywhere on the face.
void TestGlowButton::textColour() {
    GlowButton button;
    button.setText(QStringLiteral("Spusť aktualizaci"));
    button.setFont(captionFont());
    button.resize(481, 41);
    QCOMPARE(button.textColor(), QColor(Qt::black));

    const auto red = [](const QColor& c) {
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    const auto black = [](const QColor& c) {
        return c.red() < 50 && c.green() < 50 && c.blue() < 50;
    };

    QImage image = pixels::image(button.grab());
    QCOMPARE(pixels::count(image, red), 0);
    QVERIFY(pixels::count(image, black) > 50);

    button.setTextColor(Qt::red);
    QCOMPARE(button.textColor(), QColor(Qt::red));
    image = pixels::image(button.grab());
    QVERIFY(pixels::count(image, red) > 50);
    QCOMPARE(pixels::count(image, black), 0);
}

// Even with red set, the disabled caption has no reddish pixel, and more than 30 dark pixels whose
// channels lie within 12 of each other. The stored colour still reads red.
void TestGlowButton::disabledTextIsGrey() {
    GlowButton button;
    button.setText(QStringLiteral("Konec"));
    button.setFont(captionFont());
    button.resize(174, 41);
    button.setTextColor(Qt::red);
    button.setEnabled(false);

    const QImage image = pixels::image(button.grab());
    const auto reddish = [](const QColor& c) { return c.red() - c.blue() > 40; };
    const auto greyInk = [](const QColor& c) {
        return c.lightness() < 170 && std::abs(c.red() - c.blue()) < 12 &&
               std::abs(c.red() - c.green()) < 12;
    };
    QCOMPARE(pixels::count(image, reddish), 0);
    QVERIFY(pixels::count(image, greyInk) > 30);
    // The colour set for the enabled state is kept for when it returns.
    QCOMPARE(button.textColor(), QColor(Qt::red));
}

// Both buttons carry the same caption, font and red colour; only the width differs, 300 px against
// 1000 px.
void TestGlowButton::longCaptionIsNotCut() {
    // Wider than the button in any sans-serif font at this size.
    const QString caption =
        QStringLiteral("Aktualizace DPH u skladových položek a rautů po 1.1.2013");
    const QFont font = captionFont();
    GlowButton narrow(caption);
    GlowButton wide(caption);
    for (GlowButton* button : {&narrow, &wide}) {
        button->setFont(font);
        button->setTextColor(Qt::red);
    }
    narrow.resize(300, 41);
    wide.resize(1000, 41);
    // The caption must really be wider than the narrow button for the comparison to mean anything.
    QVERIFY(narrow.fontMetrics().horizontalAdvance(caption) > 300);

    const auto red = [](const QColor& c) { return c.red() - c.blue() > 60; };
    const int shown = pixels::count(pixels::image(narrow.grab()), red);
    const int whole = pixels::count(pixels::image(wide.grab()), red);
    QVERIFY(whole > 100);
    // Red pixel counts must agree within 5 %: with 400 red pixels on the wide button the narrow
    // one must show between 381 and 419.
    QVERIFY2(std::abs(shown - whole) * 100 < whole * 5,
             qPrintable(QStringLiteral("%1 of %2 caption pixels").arg(shown).arg(whole)));
}

// Two buttons share a window that must be active, so the Tab key press really moves the keyboard
// focus from the other button to this one.
void TestGlowButton::focusRectangleWhenFocused() {
    QWidget window;
    window.resize(300, 120);
    GlowButton button(QStringLiteral("OK"), &window);
    button.setGeometry(60, 40, 174, 41);
    GlowButton other(QStringLiteral("Other"), &window);
    other.setGeometry(60, 0, 174, 30);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    other.setFocus();
    QVERIFY(!button.hasFocus());
    const QImage unfocused = pixels::image(button.grab());
    // Styles show the focus rectangle once the keyboard has moved the focus.
    QTest::keyClick(&other, Qt::Key_Tab);
    QVERIFY(button.hasFocus());
    const QImage focused = pixels::image(button.grab());

    // The change is confined to the focus rectangle inside the border; the
    // face beyond it and the border itself look the same.
    int changedOnRing = 0;
    // Row 3 lies on the focus rectangle and must change in more than half of its columns; row 1
    // belongs to the border and must not change at all.
    for (int x = 3; x < focused.width() - 3; ++x)
        changedOnRing += focused.pixel(x, 3) != unfocused.pixel(x, 3) ? 1 : 0;
    QVERIFY(changedOnRing > focused.width() / 2);
    for (int x = 0; x < focused.width(); ++x)
        QCOMPARE(focused.pixel(x, 1), unfocused.pixel(x, 1));
}

// Pressing and releasing must emit clicked exactly once and leave the button on its normal face,
// not stuck on the pressed one.
void TestGlowButton::pressedFaceEndsWithTheClick() {
    GlowButton button(QStringLiteral("&OK"));
    button.resize(174, 41);
    QSignalSpy clicked(&button, &QPushButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(button.face(), GlowButton::Face::Normal);
}

QTEST_MAIN(TestGlowButton)
#include "GlowButtonTest.moc"

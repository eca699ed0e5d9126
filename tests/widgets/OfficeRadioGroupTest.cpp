/*
 * Tests OfficeRadioGroup, a captioned, framed group that creates one radio button child per item,
 * named item0, item1 and so on. It keeps one selected index, −1 for none, and signals
 * itemIndexChanged only when the index really changes. The helpers find buttons by name, collect
 * the checked ones and switch to a black-on-white palette so ink can be counted. Tests cover
 * rebuilding items, selecting by click, by setter and by arrow keys, painting of background, frame
 * and caption, and a layout that cuts no text at the given size or at the size hints.
 */
#include "ui/widgets/OfficeRadioGroup.h"
#include "Pixels.h"

#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// The four options used throughout; the last index is 3, so 4 lies just past the end.
const QStringList kOptions = {
    QStringLiteral("a) Nic nedělat"),
    QStringLiteral("b) Rozdělení pobytů na dva kdy první končí 31.12.2012"),
    QStringLiteral("c) Rozdělení pobytů na dva kdy první končí 31.12.2012 a uzavření 1. pobytu"),
    QStringLiteral("d) uzavření celých pobytů s nastavením DUZP na 31.12.2012"),
};

// Returns null when no child carries that name, which lets a test check that removed buttons are
// gone.
QRadioButton* item(OfficeRadioGroup& group, int index) {
    return group.findChild<QRadioButton*>(QStringLiteral("item%1").arg(index));
}

// Every checked child is collected, so a list of more than one would expose two options checked at
// once.
QList<QRadioButton*> checkedItems(OfficeRadioGroup& group) {
    QList<QRadioButton*> checked;
    for (QRadioButton* button : group.findChildren<QRadioButton*>())
        if (button->isChecked())
            checked << button;
    return checked;
}

// Black on white, so that ink can be summed.
void inkOnWhite(QWidget& widget) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    widget.setPalette(palette);
}

} // namespace

class TestOfficeRadioGroup : public QObject {
    Q_OBJECT

  private slots:
    void startsEmpty();
    void itemsAreNamedRadioButtons();
    void clickSelects();
    void setItemIndex_data();
    void setItemIndex();
    void newItemsKeepOrClearTheSelection();
    void arrowKeysMoveTheSelection();
    void paintsItsOwnBackgroundAndCaption();
    void textsAreNeverCut_data();
    void textsAreNeverCut();
    void sizeHintsHoldEveryOption_data();
    void sizeHintsHoldEveryOption();
};

// Filling an empty group selects nothing and emits no signal.
void TestOfficeRadioGroup::startsEmpty() {
    OfficeRadioGroup group;
    QCOMPARE(group.itemIndex(), -1);
    QVERIFY(group.items().isEmpty());
    QVERIFY(group.caption().isEmpty());
    QVERIFY(group.findChildren<QRadioButton*>().isEmpty());

    QSignalSpy changed(&group, &OfficeRadioGroup::itemIndexChanged);
    group.setItems(kOptions);
    QCOMPARE(group.itemIndex(), -1);
    QVERIFY(checkedItems(group).isEmpty());
    QCOMPARE(changed.count(), 0);
}

// The buttons follow the item order: button i is named item i and shows option i.
void TestOfficeRadioGroup::itemsAreNamedRadioButtons() {
    OfficeRadioGroup group;
    group.setCaption(QStringLiteral("Volba pro zpracování bydlících hostů 1.1.2013"));
    group.setItems(kOptions);
    QCOMPARE(group.caption(), QStringLiteral("Volba pro zpracování bydlících hostů 1.1.2013"));
    QCOMPARE(group.items(), kOptions);
    QCOMPARE(group.findChildren<QRadioButton*>().size(), kOptions.size());
    for (int i = 0; i < kOptions.size(); ++i) {
        QRadioButton* button = item(group, i);
        QVERIFY(button);
        QCOMPARE(button->text(), kOptions[i]);
    }

    // Fewer items: the surplus buttons go, and no stale name survives.
    group.setItems(kOptions.mid(0, 2));
    QCOMPARE(group.items(), kOptions.mid(0, 2));
    QCOMPARE(group.findChildren<QRadioButton*>().size(), 2);
    QVERIFY(!item(group, 2));
}

// Clicking option 2 from option 0 moves the selection, leaves only that button checked and emits
// one signal carrying 2.
void TestOfficeRadioGroup::clickSelects() {
    OfficeRadioGroup group;
    group.resize(429, 105);
    group.setItems(kOptions);
    group.setItemIndex(0);
    group.show();
    QSignalSpy changed(&group, &OfficeRadioGroup::itemIndexChanged);

    QTest::mouseClick(item(group, 2), Qt::LeftButton);
    QCOMPARE(group.itemIndex(), 2);
    QCOMPARE(checkedItems(group), QList<QRadioButton*>{item(group, 2)});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 2);

    // Clicking the selected option again changes nothing.
    QTest::mouseClick(item(group, 2), Qt::LeftButton);
    QCOMPARE(changed.count(), 1);

    // The whole row is the target, not only the indicator.
    QRadioButton* last = item(group, 3);
    // The click lands 20 px from the row's right end, far from the indicator, and must still
    // select option 3.
    QTest::mouseClick(last, Qt::LeftButton, {}, QPoint(last->width() - 20, last->height() / 2));
    QCOMPARE(group.itemIndex(), 3);
}

// Starting from option 1: any out-of-range index, whether 4 or −5, clears the selection to −1 with
// one signal. Choosing option 1 again emits nothing.
void TestOfficeRadioGroup::setItemIndex_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("emissions");

    QTest::newRow("another option") << 3 << 3 << 1;
    QTest::newRow("the same option") << 1 << 1 << 0;
    QTest::newRow("none") << -1 << -1 << 1;
    QTest::newRow("past the end") << 4 << -1 << 1;
    QTest::newRow("below -1") << -5 << -1 << 1;
}

void TestOfficeRadioGroup::setItemIndex() {
    QFETCH(int, index);
    QFETCH(int, expected);
    QFETCH(int, emissions);

    OfficeRadioGroup group;
    group.setItems(kOptions);
    group.setItemIndex(1);
    QCOMPARE(item(group, 1)->isChecked(), true);
    QSignalSpy changed(&group, &OfficeRadioGroup::itemIndexChanged);

    group.setItemIndex(index);
    QCOMPARE(group.itemIndex(), expected);
    QCOMPARE(changed.count(), emissions);
    if (emissions)
        QCOMPARE(changed.at(0).at(0).toInt(), expected);
    if (expected >= 0)
        QCOMPARE(checkedItems(group), QList<QRadioButton*>{item(group, expected)});
    else
        QVERIFY(checkedItems(group).isEmpty());

    // A cleared group can be selected again.
    group.setItemIndex(0);
    QCOMPARE(group.itemIndex(), 0);
    QVERIFY(item(group, 0)->isChecked());
}

// From index 1, three new items keep the selection, since 1 < 3, without a signal. A single item
// can no longer hold it, so the index drops to −1 with one signal.
void TestOfficeRadioGroup::newItemsKeepOrClearTheSelection() {
    OfficeRadioGroup group;
    group.setItems(kOptions);
    group.setItemIndex(1);
    QSignalSpy changed(&group, &OfficeRadioGroup::itemIndexChanged);

    group.setItems(QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    QCOMPARE(group.itemIndex(), 1);
    QCOMPARE(checkedItems(group), QList<QRadioButton*>{item(group, 1)});
    QCOMPARE(changed.count(), 0);

    group.setItems(QStringList{QStringLiteral("only")});
    QCOMPARE(group.itemIndex(), -1);
    QVERIFY(checkedItems(group).isEmpty());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), -1);
}

// The window must be active so key presses reach the focused button.
void TestOfficeRadioGroup::arrowKeysMoveTheSelection() {
    QWidget window;
    OfficeRadioGroup group(&window);
    group.setGeometry(10, 10, 429, 105);
    group.setItems(kOptions);
    group.setItemIndex(0);
    window.resize(450, 130);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Focus given to the group lands on its selected option.
    group.setFocus();
    QCOMPARE(QApplication::focusWidget(), item(group, 0));

    // Down, Down, Up from option 0 passes through 1 and 2 and back to 1, and the focus follows the
    // selection: three signals in all, the last carrying 1.
    QSignalSpy changed(&group, &OfficeRadioGroup::itemIndexChanged);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(group.itemIndex(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(group.itemIndex(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(group.itemIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), item(group, 1));
    QCOMPARE(changed.count(), 3);
    QCOMPARE(changed.at(2).at(0).toInt(), 1);
}

// The group fills its own background, so none of the window's green shows through its rectangle.
// The midpoint of its bottom row is not white because the frame line runs along it.
void TestOfficeRadioGroup::paintsItsOwnBackgroundAndCaption() {
    QWidget window;
    pixels::paintGreen(window);
    window.resize(450, 130);

    OfficeRadioGroup group(&window);
    group.setGeometry(10, 10, 429, 105);
    group.setItems(kOptions);
    inkOnWhite(group);
    QVERIFY(group.autoFillBackground());

    const auto isGreen = [](const QColor& c) { return c == QColor(Qt::green); };
    const auto isInk = [](const QColor& c) { return c.lightness() < 128; };

    // The group's area shows its own white, not the window's green.
    const QImage without = pixels::image(window.grab(group.geometry()));
    QCOMPARE(pixels::count(without, isGreen), 0);
    // The frame line sits on the group's bottom edge.
    const QColor bottom = without.pixelColor(without.width() / 2, without.height() - 1);
    QVERIFY2(bottom != QColor(Qt::white), qPrintable(bottom.name()));

    // The caption is drawn into the frame's top edge.
    OfficeRadioGroup bare(&window);
    bare.setGeometry(10, 10, 429, 105);
    inkOnWhite(bare);
    const QRect captionBand(0, 0, 300, bare.fontMetrics().height());
    QCOMPARE(pixels::count(pixels::image(bare.grab(captionBand)), isInk), 0);
    bare.setCaption(QStringLiteral("Volba pro zpracování bydlících hostů 1.1.2013"));
    QVERIFY(pixels::count(pixels::image(bare.grab(captionBand)), isInk) > 50);
}

// The same check runs with an 11 px Tahoma form font and with the application default.
void TestOfficeRadioGroup::textsAreNeverCut_data() {
    QTest::addColumn<QFont>("font");
    QFont form(QStringLiteral("Tahoma"));
    form.setPixelSize(11);
    QTest::newRow("form font") << form;
    QTest::newRow("default font") << QApplication::font();
}

// Both groups are shown so their buttons get laid out before their geometry is read.
void TestOfficeRadioGroup::textsAreNeverCut() {
    QFETCH(QFont, font);

    // The same options in the window's 429 px group and in one so wide that
    // nothing can be cut: every option must put the same ink on the screen.
    OfficeRadioGroup narrow;
    OfficeRadioGroup wide;
    for (OfficeRadioGroup* group : {&narrow, &wide}) {
        group->setFont(font);
        inkOnWhite(*group);
        group->setCaption(QStringLiteral("Volba pro zpracování bydlících hostů 1.1.2013"));
        group->setItems(kOptions);
    }
    narrow.resize(429, 105);
    wide.resize(1200, 105);
    narrow.show();
    wide.show();

    // Starting below the caption's line height, each button must sit inside the group and start at
    // or below the previous one's bottom, so none overlaps another or the caption.
    int previousBottom = narrow.fontMetrics().height(); // below the caption
    for (int i = 0; i < kOptions.size(); ++i) {
        QRadioButton* button = item(narrow, i);
        const QRect placed = button->geometry();
        QVERIFY2(narrow.rect().contains(placed), qPrintable(QStringLiteral("item%1 at %2,%3 %4x%5")
                                                                .arg(i)
                                                                .arg(placed.x())
                                                                .arg(placed.y())
                                                                .arg(placed.width())
                                                                .arg(placed.height())));
        QVERIFY(placed.top() >= previousBottom);
        previousBottom = placed.bottom() + 1;

        const qint64 shown = pixels::ink(pixels::image(narrow.grab(placed)));
        const qint64 whole = pixels::ink(pixels::image(wide.grab(item(wide, i)->geometry())));
        QVERIFY(whole > 0);
        // Ink must match within 1 %: with 5000 in the wide group the narrow one may differ by at
        // most 49.
        QVERIFY2(std::abs(shown - whole) * 100 < whole,
                 qPrintable(QStringLiteral("item%1: %2 of %3").arg(i).arg(shown).arg(whole)));
    }
    // All four fit in the group's height.
    QVERIFY(previousBottom <= narrow.height());
}

void TestOfficeRadioGroup::sizeHintsHoldEveryOption_data() {
    QTest::addColumn<bool>("minimum");
    QTest::newRow("preferred") << false;
    QTest::newRow("minimum") << true;
}

// At the preferred and at the minimum size hint, every button must lie inside the group and be at
// least as tall as its width requires. At the minimum hint options may wrap, so the group can be
// narrower.
void TestOfficeRadioGroup::sizeHintsHoldEveryOption() {
    QFETCH(bool, minimum);
    OfficeRadioGroup group;
    group.setCaption(QStringLiteral("Volba pro zpracování bydlících hostů 1.1.2013"));
    group.setItems(kOptions);
    group.resize(minimum ? group.minimumSizeHint() : group.sizeHint());
    group.show();

    for (int i = 0; i < kOptions.size(); ++i) {
        QRadioButton* button = item(group, i);
        QVERIFY(group.rect().contains(button->geometry()));
        QVERIFY(button->height() >= button->heightForWidth(button->width()));
        // At the preferred size no option needs a second line.
        if (!minimum)
            QCOMPARE(button->heightForWidth(button->width()), button->sizeHint().height());
    }
    // The minimum hint must be strictly narrower than the preferred one.
    QVERIFY(group.minimumSizeHint().width() < group.sizeHint().width());
}

QTEST_MAIN(TestOfficeRadioGroup)
#include "OfficeRadioGroupTest.moc"

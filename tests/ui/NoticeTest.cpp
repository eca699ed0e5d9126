/*
 * Qt Test suite for the notice dialog. It checks the dialog's fixed layout, the exact lines of
 * each notice kind, that every notice fits whole in two font faces, that bold text inks more
 * heavily, and that an unattended run shows no notice. Tests that show a notice first create a
 * ModalWatcher, whose timer records and closes the modal dialog, so the test can then inspect
 * watcher.seen. noticeDialogs counts top-level NoticeDialog widgets to confirm that closed dialogs
 * are also destroyed.
 */
#include "ModalWatcher.h"
#include "ui/NoticeDialog.h"
#include "ui/NoticeTexts.h"
#include "ui/UiFont.h"
#include "update/UnattendedView.h"

#include "ui/html/HtmlLabel.h"
#include "ui/widgets/GlowButton.h"

#include <QApplication>
#include <QPainter>
#include <QtTest>

namespace {

// The dialog's controls, found by their object names.
vlh::HtmlLabel* noticeText(const NoticeDialog& d) {
    // These helpers call qFatal instead of QVERIFY because QVERIFY's early return only works in
    // void functions.
    auto* label = d.findChild<vlh::HtmlLabel*>(QStringLiteral("noticeText"));
    if (!label)
        qFatal("the notice dialog has no noticeText");
    return label;
}
GlowButton* okButton(const NoticeDialog& d) {
    auto* button = d.findChild<GlowButton*>(QStringLiteral("okButton"));
    if (!button)
        qFatal("the notice dialog has no okButton");
    return button;
}

} // namespace

class NoticeTest : public QObject {
    Q_OBJECT

    static int noticeDialogs() {
        // Only top-level widgets are counted, which is where a shown NoticeDialog lives.
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<NoticeDialog*>(w))
                ++n;
        return n;
    }

  private slots:
    void dialogMatchesTheDesign() {
        NoticeDialog d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Velmora DPH 2012"));
        // Exact pixel sizes and geometries: any change to the dialog's layout must update these
        // numbers.
        QCOMPARE(d.size(), QSize(540, 227));
        QCOMPARE(noticeText(d)->geometry(), QRect(8, 16, 514, 137));
        QCOMPARE(noticeText(d)->font().pixelSize(), 19);
        QCOMPARE(okButton(d)->text(), QStringLiteral("OK"));
        QCOMPARE(okButton(d)->geometry(), QRect(180, 171, 174, 41));
        QCOMPARE(okButton(d)->font().pixelSize(), 13);
    }

    // The lines of each notice, word for word as the operator has always
    // read them.
    void eachKindShowsItsLinesAndWaitsForOk_data() {
        // kind is the 1-based position in AllNotices. phrase must appear in the rendered plain
        // text once whitespace is collapsed.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("phrase");
        QTest::newRow("1")
            << 1
            << QStringList{"<P align=\"center\">Před spuštěním aktualizace zkontrolujte,<br>",
                           "zda máte <B><FONT color=\"#FF0000\">uzavřeny všechny účty v "
                           "POS</FONT></B> <br>",
                           "(na restauračních pokladnách)<br></P>"}
            << QStringLiteral("uzavřeny všechny účty v POS");
        QTest::newRow("2")
            << 2
            << QStringList{"<P align=\"center\">Před spuštěním aktualizace zkontrolujte,<br>",
                           "zda máte <B><FONT color=\"#FF0000\">vypnutu aplikaci "
                           "Velmora</FONT></B> <br>",
                           "na všech počítačích v počítačové síti.<br></P>"}
            << QStringLiteral("vypnutu aplikaci Velmora");
        QTest::newRow("3") << 3
                           << QStringList{"<P align=\"center\">Aktualizace byla dokončena.<br></P>"}
                           << QStringLiteral("Aktualizace byla dokončena.");
        QTest::newRow("4")
            << 4
            << QStringList{"<P align=\"center\"><FONT color=\"#FF0000\">Chyba při pokusu o "
                           "připojení k serveru!</FONT><br>",
                           "Restartujte počítač a spusťte aplikaci znovu!<br>",
                           "Pokud chyba nastane znovu, spusťe aplikaci na jiném počítači!<br><br>",
                           "Aplikace musí být spuštěna na počítači, <br>",
                           "kde lze spustit aplikaci Velmora!<br></P>"}
            << QStringLiteral("Restartujte počítač a spusťte aplikaci znovu!");
        QTest::newRow("5") << 5
                           << QStringList{"<P align=\"center\">Aktualizace skladových položek a "
                                          "rautů byla dokončena.<br></P>"}
                           << QStringLiteral(
                                  "Aktualizace skladových položek a rautů byla dokončena.");
    }
    void eachKindShowsItsLinesAndWaitsForOk() {
        QFETCH(int, kind);
        QFETCH(QStringList, lines);
        QFETCH(QString, phrase);
        // The watcher is created before showNotice so its timer is already running while the
        // notice is modal.
        ModalWatcher watcher;
        showNotice(AllNotices[kind - 1]);
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen[0].lines, lines);
        // simplified collapses the line breaks and runs of spaces of the rendered text before the
        // phrase is searched for.
        QVERIFY2(watcher.seen[0].plainText.simplified().contains(phrase),
                 qPrintable(watcher.seen[0].plainText));
        // No '<' left means the markup was rendered, not shown as text.
        QVERIFY(!watcher.seen[0].plainText.contains("<"));
        // Released after closing, once pending events are handled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(noticeDialogs(), 0);
    }

    void everyNoticeIsShownWholeWithItsEmptyLine_data() {
        QTest::addColumn<QString>("family");
        // Rows run the check in the window's own face and in a wider one.
        QTest::newRow("window face") << uiFontFamily();
        // A face wider than the one the dialog was drawn for.
        QTest::newRow("DejaVu Sans") << QStringLiteral("DejaVu Sans");
    }
    void everyNoticeIsShownWholeWithItsEmptyLine() {
        QFETCH(QString, family);
        // For each notice, the last line with its tags stripped must end the drawn text, which
        // shows nothing was cut at the bottom.
        for (const Notice notice : AllNotices) {
            NoticeDialog d;
            d.setNoticeLines(noticeLines(notice), family);
            const QString drawn = noticeText(d)->plainText().simplified();
            // The last words of the last line are drawn: nothing was cut at the bottom.
            QString last = noticeLines(notice).last();
            // Strips every tag. For example, "<P align=\"center\">Aktualizace byla
            // dokončena.<br></P>" becomes "Aktualizace byla dokončena.".
            last.remove(QRegularExpression("<[^>]*>"));
            QVERIFY2(drawn.endsWith(last.simplified()), qPrintable(drawn));
        }
        NoticeDialog d;
        d.setNoticeLines(noticeLines(Notice::ConnectionFailed), family);

        // The double break inside ConnectionFailed's lines must survive as an empty line between
        // "!" and "Aplikace".
        QVERIFY2(noticeText(d)->plainText().contains("!\n\nAplikace"),
                 qPrintable(noticeText(d)->plainText()));
    }

    void boldTextOfTheWindowFaceIsHeavier() {
        // ink counts the pixels darker than mid-grey (qGray below 128) after the phrase is drawn
        // in black on a white 400x40 image.
        auto ink = [](const QFont& font) {
            QImage image(400, 40, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(5, 30, QStringLiteral("uzavřeny všechny účty v POS"));
            painter.end();
            int dark = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    dark += qGray(image.pixel(x, y)) < 128;
            return dark;
        };
        const int regular = ink(uiFont(19));
        const int bold = ink(uiFont(19, true));
        // Bold must ink over 20% more than regular: with 1000 regular pixels, bold needs more than
        // 1200.
        QVERIFY2(bold > regular * 1.2, qPrintable(QString("%1 vs %2").arg(bold).arg(regular)));
    }

    void kindsOneAndTwoShareTheirFirstLine() {
        const QStringList first = noticeLines(Notice::CheckPosAccountsClosed);
        const QStringList second = noticeLines(Notice::CheckVelmoraShutDown);
        // The first lines are equal and the second lines differ, so only the second line tells
        // kinds 1 and 2 apart.
        QCOMPARE(first.first(), second.first());
        QVERIFY(first[1] != second[1]);
    }

    // Automatic mode: nobody reads a notice, so none is created or shown.
    void unattendedRunShowsNoNotice() {
        // The watcher would record any notice that appeared. An empty seen and zero dialogs show
        // that nothing was even created.
        ModalWatcher watcher;
        UnattendedView view;
        for (const Notice notice : AllNotices)
            view.notice(notice);
        QVERIFY(watcher.seen.isEmpty());
        QCOMPARE(noticeDialogs(), 0);
    }

    void twoNoticesAreTwoDialogsOneAfterTheOther() {
        ModalWatcher watcher;
        showNotice(Notice::CheckPosAccountsClosed);
        showNotice(Notice::CheckVelmoraShutDown);
        // Two calls give two recorded dialogs, recognised in order as kinds 1 and 2.
        QCOMPARE(noticeKinds(watcher.seen), QList<int>({1, 2}));
    }
};

QTEST_MAIN(NoticeTest)
#include "NoticeTest.moc"

/*
 * Drives the main window with Qt Test as the operator would, through controls found by their
 * object names. It checks the layout, tab order, connection label, notices, colours and the run
 * log against expected texts. Each test writes aliases.conf, and DPH.ini where needed, into one
 * temporary directory that serves as the program directory, then builds a ProgramWindow on it.
 * ModalWatcher records the notices shown, in order, and its onNotice hook lets a test act while a
 * notice is open. RecordingMessages collects message boxes instead of showing them, and
 * logMessages reads the run's log back.
 */
#include "ui/MainWindow.h"
#include "ModalWatcher.h"
#include "ProgramWindow.h"
#include "RecordingMessages.h"
#include "TestDatabase.h"
#include "db/QueryCursor.h"
#include "sql/ServerScripts.h"
#include "ui/NoticeTexts.h"
#include "update/StayingGuestStatements.h"
#include "update/UpdateLock.h"
#include "update/UpdateSession.h"

#include "ui/widgets/CircularProgress.h"
#include "ui/widgets/GlowButton.h"
#include "ui/widgets/OfficeRadioGroup.h"
#include "ui/widgets/SmoothProgressBar.h"

#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Colours of captions and button texts after a run: green for a step that went through, red for
// one with failures.
const QColor Green(0, 128, 0);
const QColor Red(255, 0, 0);
const QColor Black(0, 0, 0);

// Captions are compared by their palette's WindowText role; an uncoloured caption matches the
// window's own WindowText.
QColor textColor(const QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}

// The window's controls, found by their object names as a tool would.
template <typename Control> Control* find(const QWidget& window, const QString& name) {
    // findChild searches all descendants. A missing name aborts the whole test process through
    // qFatal, since every later check would dereference the null pointer.
    auto* control = window.findChild<Control*>(name);
    if (!control)
        qFatal("the main window has no control named %s", qPrintable(name));
    return control;
}
GlowButton* runAllButton(const QWidget& w) {
    return find<GlowButton>(w, "runAllButton");
}
GlowButton* closeButton(const QWidget& w) {
    return find<GlowButton>(w, "closeButton");
}
GlowButton* stepSevenButton(const QWidget& w) {
    return find<GlowButton>(w, "stepSevenButton");
}
GlowButton* stockButton(const QWidget& w) {
    return find<GlowButton>(w, "stockButton");
}
QLabel* connectionStatus(const QWidget& w) {
    return find<QLabel>(w, "connectionStatus");
}
// Captions are named step1Caption to step8Caption; step 6 gives step6Caption.
QLabel* stepCaption(const QWidget& w, int step) {
    return find<QLabel>(w, QStringLiteral("step%1Caption").arg(step));
}
OfficeRadioGroup* stayingGuestOption(const QWidget& w) {
    return find<OfficeRadioGroup>(w, "stayingGuestOption");
}
CircularProgress* busyIndicator(const QWidget& w) {
    return find<CircularProgress>(w, "busyIndicator");
}
SmoothProgressBar* progressBar(const QWidget& w) {
    return find<SmoothProgressBar>(w, "progressBar");
}

// A main window shown on a database that cannot be reached, with the notice
// of the failed connection already acknowledged.
struct ShownWindow {
    // Members are built in declaration order: the log, the program writing to it, w bound to
    // program.w, then the watcher on w. seen is cleared after show, so a test's indexes into it
    // count only the notices of its own actions, such as {1, 2, 0} for a failed run.
    ShownWindow(const QString& programDir, const QString& logPath, Messages& messages)
        : log(logPath), program(programDir, log, messages), w(program.w), watcher(&w) {
        program.show();
        watcher.seen.clear();
    }
    RunLog log;
    ProgramWindow program;
    MainWindow& w;
    ModalWatcher watcher;
};

} // namespace

// Each private slot is a test that Qt Test runs in turn, calling init before each one. dir lives
// for the whole class, so aliases.conf and database files carry over between tests. Every test
// that needs a database therefore writes aliases.conf itself.
class MainWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString programDir() const { return dir.path() + "/"; }
    QString logPath() const { return dir.filePath("VLHDPH2013.log"); }
    // QVERIFY in a void helper returns only from this helper on failure; the calling test goes on.
    void writeFile(const QString& name, const QByteArray& text) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // Points the default alias at a database file of the test's directory.
    void useDatabase(const QString& file) {
        // Writes, for example, "VLH = <dir>/none.fdb". No test creates none.fdb, which is how the
        // tests get a failed connection.
        writeFile("aliases.conf", "VLH = " + dir.filePath(file).toUtf8() + "\n");
    }
    RecordingMessages messages;
    // A reference into messages, so clearing boxes clears what the recorder holds.
    QList<QPair<Messages::Kind, QString>>& boxes = messages.boxes;

  private slots:
    // Without DPH.ini the window uses the default alias. With the old log gone, each test reads
    // only lines of its own runs.
    void init() {
        QFile::remove(dir.filePath("DPH.ini"));
        QFile::remove(logPath());
        boxes.clear();
    }

    // The window is built but never shown, so no connection is tried and no notice appears; only
    // its state after construction is checked.
    void initialStateMatchesTheDesign() {
        useDatabase("none.fdb");
        RunLog log(logPath());
        ProgramWindow program(programDir(), log, messages);
        MainWindow& w = program.w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Velmora DPH 2013 varianta 15% a 21%"));
        QCOMPARE(w.size(), QSize(592, 576));
        QCOMPARE(w.focusWidget(), static_cast<QWidget*>(closeButton(w)));
        QCOMPARE(runAllButton(w)->textColor(), QColor(255, 0, 0));
        QCOMPARE(runAllButton(w)->text(), QStringLiteral("Spusť aktualizaci"));
        QCOMPARE(stepSevenButton(w)->text(),
                 QStringLiteral("Spusť pouze krok 7 (lze kdykoli  předem)"));
        QCOMPARE(closeButton(w)->text(), QStringLiteral("Konec"));
        QVERIFY(busyIndicator(w)->isHidden());
        QVERIFY(!busyIndicator(w)->isEnabled());
        QCOMPARE(progressBar(w)->value(), 0);
        QCOMPARE(progressBar(w)->maximum(), 100);
        QCOMPARE(stayingGuestOption(w)->itemIndex(), 0);
        QCOMPARE(stayingGuestOption(w)->items().size(), 4);
        QCOMPARE(runAllButton(w)->geometry(), QRect(52, 361, 481, 41));
        QCOMPARE(stepCaption(w, 6)->text(),
                 QStringLiteral("6. Aktualizace zpracování hotelových účtů - "
                                "zajištění správné sazby DPH 2012 / 2013"));
        for (int step = 1; step <= 8; ++step) {
            QLabel* label = stepCaption(w, step);
            // Before any run no caption is coloured; runs later switch a caption to Green or Red.
            QCOMPARE(textColor(label), w.palette().color(QPalette::WindowText));
            QCOMPARE(label->font().pixelSize(), 13);
            // Whatever face is installed, no caption is cut short.
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        }
        QCOMPARE(connectionStatus(w)->geometry(), QRect(392, 51, 168, 16));
        QVERIFY(connectionStatus(w)->alignment() & Qt::AlignRight);
        for (auto* b : {runAllButton(w), closeButton(w), stepSevenButton(w), stockButton(w)})
            QVERIFY(b->isEnabled());
        // Every control says by its name what it is.
        for (const QWidget* control : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(!control->objectName().isEmpty(), control->metaObject()->className());
        QVERIFY(boxes.isEmpty());
        QVERIFY(!QFile::exists(logPath())); // creating the window logs nothing
    }

    // Tab and Shift+Tab as the operator presses them, from the focused
    // control, around the whole cycle and over its end.
    void tabAndShiftTabVisitEveryControlInTheDesignedOrder_data() {
        // Two rows, so the group's single stop is checked on its first item and on a middle one.
        QTest::addColumn<int>("option");
        QTest::newRow("option a selected") << 0;
        QTest::newRow("option c selected") << 2;
    }
    void tabAndShiftTabVisitEveryControlInTheDesignedOrder() {
        QFETCH(int, option);
        useDatabase("none.fdb");
        ShownWindow shown(programDir(), logPath(), messages);
        MainWindow& w = shown.w;
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        stayingGuestOption(w)->setItemIndex(option);

        // The progress bar comes second in the designed order, but it takes
        // no focus: Tab passes over it. The option group is one stop, on its
        // selected option.
        QCOMPARE(progressBar(w)->focusPolicy(), Qt::NoFocus);
        // order is the expected cycle of five stops. After press Tabs from runAllButton, focus
        // should be on order[press % 5].
        const QStringList order = {"runAllButton", QString("stayingGuestOption/item%1").arg(option),
                                   "closeButton", "stepSevenButton", "stockButton"};
        // Focus inside the group lands on an item radio button, so it is reported with the group's
        // name in front, e.g. "stayingGuestOption/item2".
        auto focused = [] {
            const QWidget* widget = QApplication::focusWidget();
            if (!widget)
                return QStringLiteral("(nothing)");
            const QWidget* parent = widget->parentWidget();
            if (parent && parent->objectName() == QLatin1String("stayingGuestOption"))
                return parent->objectName() + QLatin1Char('/') + widget->objectName();
            return widget->objectName();
        };

        auto expect = [&](const char* key, int press) {
            const QString expected = order[press % order.size()];
            QVERIFY2(focused() == expected, qPrintable(QString("%1 %2: %3 has the focus, not %4")
                                                           .arg(key)
                                                           .arg(press)
                                                           .arg(focused(), expected)));
        };
        runAllButton(w)->setFocus(Qt::TabFocusReason);
        // Presses 0 to 10 go round the five stops twice and one step more; the last Tab leaves
        // focus at position 11, i.e. order[1].
        for (int press = 0; press <= 2 * order.size(); ++press) {
            expect("Tab", press);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // Now one past the main button; back the other way.
        for (int press = 2 * order.size() + 1; press >= 0; --press) {
            expect("Shift+Tab", press);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        }
    }

    void arrowKeysMoveWithinTheOptionGroup() {
        useDatabase("none.fdb");
        ShownWindow shown(programDir(), logPath(), messages);
        MainWindow& w = shown.w;
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        runAllButton(w)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The default option a is selected, so the group's stop is item0.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("item0"));
        // Down moves both the focus and the selection: after two presses item2 has the focus and
        // the group's index is 2.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("item2"));
        QCOMPARE(stayingGuestOption(w)->itemIndex(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(closeButton(w)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("item2"));
        // Round the whole cycle: the group's stop is still its selected option.
        for (const char* next :
             {"closeButton", "stepSevenButton", "stockButton", "runAllButton", "item2"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString(next));
        }
    }

    void connectionFailureShowsNoticeFourBeforeTheWindow() {
        useDatabase("none.fdb");
        RunLog log(logPath());
        ProgramWindow program(programDir(), log, messages);
        MainWindow& w = program.w;
        ModalWatcher watcher(&w);
        // The test calls show itself, unlike ShownWindow, so the failed-connection notice stays in
        // seen. mainWindowVisible false shows it came before the window appeared.
        program.show();
        QCOMPARE(noticeKinds(watcher.seen), QList<int>({4}));
        QVERIFY(!watcher.seen[0].mainWindowVisible);
        QVERIFY(watcher.seen[0].plainText.contains(
            QStringLiteral("Chyba při pokusu o připojení k serveru!")));
        QCOMPARE(connectionStatus(w)->text(), QStringLiteral("Database connect ERROR"));
        QVERIFY(w.isVisible());
        QVERIFY(runAllButton(w)->isEnabled());
        // A failed connection writes no log line.
        QVERIFY(!QFile::exists(logPath()));
    }

    void connectionSuccessShowsOkAndNoNotice() {
        QString why;
        // empty.fdb has no hotel tables; the label reports only that the connection succeeded.
        QVERIFY2(createEmptyDatabase(dir.filePath("empty.fdb"), &why), qPrintable(why));
        useDatabase("empty.fdb");
        RunLog log(logPath());
        ProgramWindow program(programDir(), log, messages);
        MainWindow& w = program.w;
        ModalWatcher watcher(&w);
        program.show();
        QCOMPARE(connectionStatus(w)->text(), QStringLiteral("Database connect OK"));
        QVERIFY(watcher.seen.isEmpty());
        QVERIFY(w.session().database().connected());
    }

    void nonDefaultAliasShowsTheSettingsBoxWithoutThePassword() {
        // A non-default alias brings one Settings box. The password from the file is shown as
        // asterisks, and lines are separated by "\n\r" in that order.
        writeFile("DPH.ini", "[Params]\nAlias=vlh\nPassword=tajne\n");
        RunLog log(logPath());
        ProgramWindow program(programDir(), log, messages);
        MainWindow& w = program.w;
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].first, Messages::Kind::Settings);
        QCOMPARE(boxes[0].second,
                 QStringLiteral("AliasName = vlh\n\rUser name = SYSDBA\n\rPassword = ********"));
        QCOMPARE(w.session().database().settings().alias, QStringLiteral("vlh"));
    }

    void konecClosesAtOnceAlsoAfterAFailedConnection() {
        useDatabase("none.fdb");
        RunLog log(logPath());
        ProgramWindow program(programDir(), log, messages);
        MainWindow& w = program.w;
        ModalWatcher watcher(&w);
        program.show();
        QVERIFY(w.isVisible());
        // The failed-connection notice was already answered during show; Konec hides the window
        // with no further question.
        QTest::mouseClick(closeButton(w), Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }

    // Started while the database could not be reached, the window says
    // ERROR; once a run gets the connection, the label says so.
    void theLabelShowsTheConnectionARunGot() {
        // later.fdb does not exist yet, so the connection at start fails. It is copied in
        // afterwards, and the step 7 click connects anew.
        writeFile("aliases.conf", "VLH = " + dir.filePath("later.fdb").toUtf8() + "\n");
        ShownWindow shown(programDir(), logPath(), messages);
        auto& w = shown.w;
        QCOMPARE(connectionStatus(w)->text(), QStringLiteral("Database connect ERROR"));
        QString why;
        QVERIFY2(copyHotelDatabase(dir.filePath("later.fdb"), true, &why), qPrintable(why));
        QTest::mouseClick(stepSevenButton(w), Qt::LeftButton);
        QVERIFY(w.session().database().connected());
        QCOMPARE(connectionStatus(w)->text(), QStringLiteral("Database connect OK"));
    }

    // A wrong alias in DPH.ini: the connection fails and every statement of
    // the run with it. The window must not report that run as done. Once the
    // alias is put right, the next run is.
    void runWithAWrongAliasShowsItsFailuresAndOneWithTheRightAliasIsDone() {
        QString why;
        QVERIFY2(copyHotelDatabase(dir.filePath("hotel.fdb"), true, &why), qPrintable(why));
        writeFile("aliases.conf", "HOTEL = " + dir.filePath("hotel.fdb").toUtf8() + "\n");
        // HOTEL_SPATNE has no entry in aliases.conf, so the connection fails although hotel.fdb is
        // there.
        writeFile("DPH.ini", "[Params]\nAlias=HOTEL_SPATNE\n");
        {
            ShownWindow shown(programDir(), logPath(), messages);
            auto& w = shown.w;
            QCOMPARE(connectionStatus(w)->text(), QStringLiteral("Database connect ERROR"));
            QTest::mouseClick(runAllButton(w), Qt::LeftButton);

            // The log is written as for any run.
            const QStringList lines = logMessages(logPath());
            // A run's log starts with a 63-dash separator and the start line.
            QCOMPARE(lines.first(), QString(63, '-'));
            QCOMPARE(lines[1], QStringLiteral("SPUSTENI AKT.  | "));
            QVERIFY(!lines.contains(QStringLiteral("               | Automaticky mod")));
            QVERIFY(lines.contains(QStringLiteral("KROK 2         | Sazba 15% jiz existuje.")));
            QVERIFY(lines.contains(QStringLiteral("KROK 2b        | Sazba 21% jiz existuje.")));
            // The last three lines are the option line, step 8 and the end line with nothing
            // between them: option a gives step 7 no statements.
            QCOMPARE(lines[lines.size() - 3], QStringLiteral("     volba a   | "));
            QCOMPARE(lines[lines.size() - 2], QStringLiteral("KROK 8         | "));
            QCOMPARE(lines.last(), QStringLiteral("KONEC          | "));
            // Statement lines begin with "EXEC SQL" padded with seven spaces or "SELECT SQL"
            // padded with five, each followed by "| ". The ENGINE ERROR count must equal theirs.
            const auto statements =
                lines.filter(QRegularExpression("^(EXEC SQL {7}|SELECT SQL {5})\\| ")).size();
            QCOMPARE(statements, 16); // steps 1 to 6; the inserts of step 2 are skipped
            const auto failed = lines.filter(QRegularExpression("^ENGINE ERROR   \\| ")).size();
            QCOMPARE(failed, statements);

            // The notice counts what the log shows, in place of notice 3.
            QCOMPARE(noticeKinds(shown.watcher.seen), QList<int>({1, 2, 0}));
            QCOMPARE(shown.watcher.seen[2].lines, failedStatementsNoticeLines(int(failed)));
            // 16 takes the plural form "příkazů selhalo", and the notice names the log file.
            QCOMPARE(shown.watcher.seen[2].plainText.simplified(),
                     QStringLiteral("Aktualizace skončila s chybami: 16 příkazů selhalo. "
                                    "Podrobnosti jsou v souboru VLHDPH2013.log."));

            // Steps 1 to 6 sent statements and each failed; with option a
            // step 7 sends nothing, and step 8 never does.
            for (int step = 1; step <= 8; ++step)
                QCOMPARE(textColor(stepCaption(w, step)), step <= 6 ? Red : Green);
            // The bar counts steps, not statements: maximum 8, and it reaches 8 even though every
            // statement failed.
            QCOMPARE(progressBar(w)->maximum(), 8);
            QCOMPARE(progressBar(w)->value(), 8);
            QVERIFY(busyIndicator(w)->isHidden());
            QCOMPARE(runAllButton(w)->textColor(), Red);
            QCOMPARE(closeButton(w)->textColor(), Red);
            QVERIFY(runAllButton(w)->isEnabled());
            QVERIFY(closeButton(w)->isEnabled());
            QVERIFY(stepSevenButton(w)->isEnabled());
            // After a full run the stock button stays disabled whether the run failed or not; the
            // other three are enabled.
            QVERIFY(!stockButton(w)->isEnabled());
        }

        // A new window reads DPH.ini when it starts, so the corrected alias applies only to this
        // second ShownWindow; the first was destroyed at the closing brace.
        writeFile("DPH.ini", "[Params]\nAlias=HOTEL\n");
        QFile::remove(logPath());
        ShownWindow shown(programDir(), logPath(), messages);
        auto& w = shown.w;
        QCOMPARE(connectionStatus(w)->text(), QStringLiteral("Database connect OK"));
        QTest::mouseClick(runAllButton(w), Qt::LeftButton);
        const QStringList lines = logMessages(logPath());
        QVERIFY2(lines.filter("ENGINE ERROR").isEmpty(), qPrintable(lines.join('\n')));
        QCOMPARE(lines.last(), QStringLiteral("KONEC          | "));
        // The two notices before the run, then notice 3 at its end, where the failed run showed
        // the failure notice.
        QCOMPARE(noticeKinds(shown.watcher.seen), QList<int>({1, 2, 3}));
        for (int step = 1; step <= 8; ++step)
            QCOMPARE(textColor(stepCaption(w, step)), Green);
        // Success puts the main button back to black, but Konec is red after either run.
        QCOMPARE(runAllButton(w)->textColor(), Black);
        QCOMPARE(closeButton(w)->textColor(), Red);
        QVERIFY(!stockButton(w)->isEnabled());
    }

    // The Czech plural of the count, in the notice's exact words.
    void failureNoticeCountsInCzech() {
        struct Case {
            int failed;
            const char* first;
        };
        // One case per Czech plural form: 1 takes the singular, 2 to 4 take "příkazy selhaly", and
        // 5 and up take "příkazů selhalo", as 12 shows too.
        for (const Case c : {Case{1, "1 příkaz selhal"}, Case{2, "2 příkazy selhaly"},
                             Case{4, "4 příkazy selhaly"}, Case{5, "5 příkazů selhalo"},
                             Case{12, "12 příkazů selhalo"}}) {
            const QStringList lines = failedStatementsNoticeLines(c.failed);
            QCOMPARE(lines.size(), 2);
            QVERIFY2(lines[0].contains(QStringLiteral("Aktualizace skončila s chybami: ") +
                                       QString::fromUtf8(c.first) + '.'),
                     qPrintable(lines[0]));
            QVERIFY(lines[1].startsWith(
                QStringLiteral("Podrobnosti jsou v souboru VLHDPH2013.log.<br>")));
        }
    }

    // A run that another run stopped part-way gives every button back, the
    // stock button too, and leaves the colours of a run that never ended.
    void runStoppedByAnotherRunGivesEveryButtonBack() {
        useDatabase("none.fdb");
        ShownWindow shown(programDir(), logPath(), messages);
        auto& w = shown.w;
        // The view methods are called directly instead of clicking, playing a run that ended
        // because the update was held elsewhere, once for each kind of run.
        const GlowButton* const buttons[] = {runAllButton(w), stepSevenButton(w), closeButton(w),
                                             stockButton(w)};
        for (const UpdateView::Run run :
             {UpdateView::Run::Full, UpdateView::Run::StockAndBanquets}) {
            w.runStarted(run);
            // While working, all four buttons are disabled, the stock button included.
            w.working(true);
            for (const GlowButton* button : buttons)
                QVERIFY(!button->isEnabled());
            w.working(false);
            w.runEnded(run, {UpdateView::Outcome::End::HeldElsewhere, 3});
            for (const GlowButton* button : buttons)
                QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
            QVERIFY(busyIndicator(w)->isHidden());
            // The main button keeps the red it had from the start, and Konec is not turned red as
            // it is after a finished run.
            QCOMPARE(runAllButton(w)->textColor(), QColor(255, 0, 0));
            QVERIFY(closeButton(w)->textColor() != QColor(255, 0, 0));
        }
        QVERIFY(shown.watcher.seen.isEmpty());
    }

    void runOnADatabaseHeldByAnotherRunSendsNothingAndNamesTheHolder() {
        QString why;
        QVERIFY2(copyHotelDatabase(dir.filePath("held.fdb"), true, &why), qPrintable(why));
        useDatabase("held.fdb");
        // holder takes the update lock through its own Database on the same file before the window
        // starts. The window then connects normally, but every run finds the lock taken.
        Database other(localDatabase(dir.filePath("held.fdb")));
        UpdateLock holder(other, 1);
        holder.take();
        ShownWindow shown(programDir(), logPath(), messages);
        auto& w = shown.w;
        QCOMPARE(connectionStatus(w)->text(), QStringLiteral("Database connect OK"));

        for (GlowButton* button : {runAllButton(w), stepSevenButton(w)}) {
            boxes.clear();
            // The log is removed before each click, so lines holds only this click's lines.
            QFile::remove(logPath());
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].first, Messages::Kind::Error);
            QVERIFY2(boxes[0].second.startsWith(
                         QStringLiteral("Databázi právě aktualizuje jiný běh programu:")),
                     qPrintable(boxes[0].second));
            QVERIFY2(boxes[0].second.contains(QStringLiteral("Nic nebylo odesláno.")),
                     qPrintable(boxes[0].second));
            // Nothing of the run began: no warning, no start line, no statement.
            QVERIFY(shown.watcher.seen.isEmpty());
            const QStringList lines = logMessages(logPath());
            // The log has a single ZAMCENO line naming user SYSDBA and the computer, and neither a
            // start line nor any statement.
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines[0].startsWith(QStringLiteral("ZAMCENO        | Databazi aktualizuje "
                                                        "jiny beh (uzivatel SYSDBA, pocitac ")),
                     qPrintable(lines[0]));
            QVERIFY(button->isEnabled());
        }
        QVERIFY(runAllButton(w)->isEnabled() && stockButton(w)->isEnabled());

        // Once the other run is over, the same button runs.
        holder.release();
        // After the release, the same window's step 7 runs to its end line.
        QTest::mouseClick(stepSevenButton(w), Qt::LeftButton);
        QCOMPARE(logMessages(logPath()).last(), QStringLiteral("END KROK 7     | "));
    }

    // The group query refused (no database there): step 7 stops, and the run
    // ends as any run with failed statements ends, with no error box.
    void groupQueryFailureEndsTheRunAsAFailedRunWithoutABox() {
        useDatabase("none.fdb");
        ShownWindow shown(programDir(), logPath(), messages);
        auto& w = shown.w;
        auto& watcher = shown.watcher;
        // Option c makes step 7 query the groups, and with none.fdb that query is refused as well.
        stayingGuestOption(w)->setItemIndex(2);
        QTest::mouseClick(runAllButton(w), Qt::LeftButton);

        QCOMPARE(noticeKinds(watcher.seen), QList<int>({1, 2, 0}));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).second));
        const QStringList lines = logMessages(logPath());
        // The step 7 stop line must follow the last option line directly and quote the engine's
        // message, which names the missing file.
        const qsizetype option = lines.lastIndexOf(QStringLiteral("     volba c   | "));
        ASSERT_GT(option, 0);
        QVERIFY2(
            lines.value(option + 1)
                .startsWith("KROK 7         | Krok 7 zastaven, dotaz na skupiny ubytovane pres "
                            "31.12.2012 selhal: "),
            qPrintable(lines.value(option + 1)));
        QVERIFY2(lines.value(option + 1).contains("none.fdb"), qPrintable(lines.value(option + 1)));
        QCOMPARE(lines.mid(option + 2), QStringList({"KROK 8         | ", "KONEC          | "}));
        const QStringList notice = watcher.seen[2].lines;
        // The refused group query is logged as the KROK 7 stop line, not as an ENGINE ERROR line,
        // yet the notice counts it; hence the + 1.
        const int failed = int(lines.filter(QRegularExpression("^ENGINE ERROR   \\| ")).size()) + 1;
        QCOMPARE(notice.mid(0, 2), failedStatementsNoticeLines(failed));
        QVERIFY2(watcher.seen[2].plainText.contains(
                     QStringLiteral("Krok 7 se zastavil: dotaz na skupiny ubytované přes "
                                    "31.12.2012 selhal")),
                 qPrintable(watcher.seen[2].plainText));
        // Steps 1 to 7 failed and show red; step 8 sends nothing and shows green.
        for (int step = 1; step <= 7; ++step)
            QCOMPARE(textColor(stepCaption(w, step)), Red);
        QCOMPARE(textColor(stepCaption(w, 8)), Green);
        QVERIFY(busyIndicator(w)->isHidden());
        for (auto* b : {runAllButton(w), closeButton(w), stepSevenButton(w)})
            QVERIFY(b->isEnabled());
        QVERIFY(!stockButton(w)->isEnabled());
        // After the failed run Konec still closes the window at once.
        QTest::mouseClick(closeButton(w), Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }

    void optionChangedWhileTheRunProcessesMessagesIsHonoured() {
        useDatabase("none.fdb");
        ShownWindow shown(programDir(), logPath(), messages);
        auto& w = shown.w;
        auto& watcher = shown.watcher;
        // The operator picks option b while the second warning is open;
        // step 7 reads the group afterwards.
        watcher.onNotice = [&] {
            if (watcher.seen.size() == 2)
                stayingGuestOption(w)->findChild<QRadioButton*>("item1")->click();
        };
        QTest::mouseClick(runAllButton(w), Qt::LeftButton);
        QVERIFY(logMessages(logPath()).contains(QStringLiteral("     volba b   | ")));
    }

    void closeDuringARunIsHeldUntilTheRunEnds() {
        useDatabase("none.fdb");
        ShownWindow shown(programDir(), logPath(), messages);
        auto& w = shown.w;
        auto& watcher = shown.watcher;
        bool visibleAfterClose = false;
        // close is called while the first notice is open. The window must still be visible right
        // after it, the run must go on to KONEC, and only then does the window hide.
        watcher.onNotice = [&] {
            if (watcher.seen.size() == 1) {
                w.close();
                visibleAfterClose = w.isVisible();
            }
        };
        QTest::mouseClick(runAllButton(w), Qt::LeftButton);
        QVERIFY(visibleAfterClose);
        QCOMPARE(logMessages(logPath()).last(), QStringLiteral("KONEC          | "));
        QVERIFY(!w.isVisible());
    }

    void stockButtonRunsTwelveStatementsAndReenablesAllAlsoWhenTheyFail() {
        useDatabase("none.fdb");
        ShownWindow shown(programDir(), logPath(), messages);
        auto& w = shown.w;
        auto& watcher = shown.watcher;
        // With none.fdb all 12 statements fail. The log is framed by FBS Start and FBS Konec, and
        // the bar's maximum is the statement count rather than a step count.
        QTest::mouseClick(stockButton(w), Qt::LeftButton);
        // Every statement failed: the failure notice in place of notice 5.
        QCOMPARE(noticeKinds(watcher.seen), QList<int>({0}));
        QCOMPARE(watcher.seen[0].lines, failedStatementsNoticeLines(12));
        const QStringList lines = logMessages(logPath());
        QCOMPARE(lines.first(), QStringLiteral("FBS Start"));
        QCOMPARE(lines.last(), QStringLiteral("FBS Konec"));
        QCOMPARE(lines.filter(QRegularExpression("^EXEC SQL       \\| ")).size(), 12);
        QCOMPARE(lines.filter(QRegularExpression("^ENGINE ERROR   \\| ")).size(), 12);
        QCOMPARE(progressBar(w)->maximum(), 12);
        QCOMPARE(progressBar(w)->value(), 12);
        // Unlike a full run, the stock run leaves all four buttons enabled, the stock button
        // included.
        for (auto* b : {runAllButton(w), closeButton(w), stepSevenButton(w), stockButton(w)})
            QVERIFY(b->isEnabled());
        QVERIFY(busyIndicator(w)->isHidden());
    }

    void fullInteractiveRunOnTheSampleHotelMovesExactlyTheOldRates() {
        QString why;
        QVERIFY2(copyHotelDatabase(dir.filePath("hotel.fdb"), true, &why), qPrintable(why));
        useDatabase("hotel.fdb");
        // Each row as "key:rate:condition"; the condition says whether the run may move its rate.
        struct Table {
            const char* name;
            const char* rows;
        };
        // The condition is always 1 for pos_taxes, 1 for cissluz where typsluzby <> 1, 1 for
        // DPHSazba items of VLH_KONFIG, and 1 for reservation rows not yet charged that end on or
        // after 1.1.2013. A null rate shows as -1 or "-", which never counts as an old rate.
        const Table tables[] = {
            {"pos_taxes", "select id_tax || ':' || percentage || ':1' as R from pos_taxes"},
            {"cissluz", "select CisloSluzby || ':' || coalesce(dph, -1) || ':' || iif(typsluzby <> "
                        "1, 1, 0) as R "
                        "from cissluz"},
            {"VLH_KONFIG", "select Item || ':' || coalesce(HodnotaCZ, '-') || ':' || iif(Item like "
                           "'DPHSazba%', 1, 0) "
                           "as R from VLH_KONFIG"},
            {"rec_mm_rezdet",
             "select ID || ':' || coalesce(DPH, -1) || ':' || iif(MarkovanoDo is null and "
             "DatumDO >= '1.1.2013', 1, 0) as R from rec_mm_rezdet"},
        };
        // Each snapshot opens its own Database, so it reads what is committed. The rows are
        // sorted, so before and after pair up row by row.
        auto snapshot = [&](const Table& t) {
            QStringList rows;
            Database db;
            db.setSettings(localDatabase(dir.filePath("hotel.fdb")));
            QueryCursor q(db, t.rows);
            q.open();
            while (!q.eof()) {
                rows << q.fieldByName("R");
                q.next();
            }
            q.close();
            rows.sort();
            return rows;
        };
        QList<QStringList> before;
        for (const Table& t : tables)
            before << snapshot(t);

        {
            ShownWindow shown(programDir(), logPath(), messages);
            QCOMPARE(connectionStatus(shown.w)->text(), QStringLiteral("Database connect OK"));
            QTest::mouseClick(runAllButton(shown.w), Qt::LeftButton);
            QCOMPARE(noticeKinds(shown.watcher.seen), QList<int>({1, 2, 3}));
            for (int step = 1; step <= 8; ++step)
                QCOMPARE(textColor(stepCaption(shown.w, step)), Green);
            QVERIFY(!stockButton(shown.w)->isEnabled());
            const QStringList lines = logMessages(logPath());
            // Statements before step 6 must all go through; step 6 itself is not checked for
            // engine errors here.
            const int step6 = lines.indexOf("KROK 6         | ");
            QVERIFY(step6 > 0);
            QVERIFY2(lines.mid(0, step6).filter("ENGINE ERROR").isEmpty(),
                     qPrintable(lines.join('\n')));
        }
        int moved = 0;
        for (int i = 0; i < int(std::size(tables)); ++i) {
            const QStringList after = snapshot(tables[i]);
            QVERIFY2(after.size() == before[i].size(), tables[i].name);
            for (int r = 0; r < after.size(); ++r) {
                const QStringList old = before[i][r].split(':');
                QString rate = old[1];
                // "7:14:1" must become "7:15:1" and "7:20:1" must become "7:21:1", while "7:14:0"
                // and "7:10:1" stay as they were.
                if (old[2] == "1" && (rate == "14" || rate == "20")) {
                    rate = rate == "14" ? "15" : "21";
                    ++moved;
                }
                QCOMPARE(after[r], QStringList({old[0], rate, old[2]}).join(':'));
            }
            // The rows after the first run become the baseline for the second.
            before[i] = after;
        }
        QVERIFY(moved > 5); // the sample hotel has old rates in every table

        // A second run changes nothing more.
        {
            ShownWindow shown(programDir(), logPath(), messages);
            QTest::mouseClick(runAllButton(shown.w), Qt::LeftButton);
        }
        for (int i = 0; i < int(std::size(tables)); ++i)
            QCOMPARE(snapshot(tables[i]), before[i]);
        // The log is not removed between the runs, so the count of 2 covers both. Only one run
        // logs the 15% and 21% lines, and it is the second, which found the rates already there.
        QCOMPARE(logMessages(logPath()).filter("jiz existuje").size(), 2);
    }

    // The sample hotel with the server scripts installed as step 6 sends them,
    // its reservations' rates moved as step 5 moves them (options c and d
    // charge no stay whose rates step 5 has still to move).
    void hotelWithScripts() {
        QString why;
        QVERIFY2(copyHotelDatabase(dir.filePath("hotel.fdb"), true, &why), qPrintable(why));
        useDatabase("hotel.fdb");
        Database db;
        db.setSettings(localDatabase(dir.filePath("hotel.fdb")));
        RunLog quiet(dir.filePath("install.log"));
        StatementRunner runner(db, quiet);
        // InstallOrder gives the scripts in the order they are installed, and each must succeed.
        for (ServerScript script : InstallOrder)
            QVERIFY(runner.execute(serverScriptText(script)));
        // These are step 5's updates, 14 to 15 and 20 to 21, for stays not yet charged that end on
        // or after 1.1.2013. In dialect 1 a double-quoted string is a literal.
        for (const char* sql : {"update rec_mm_rezdet set DPH = 15 where MarkovanoDo is null and "
                                "DPH = 14 and rec_mm_rezdet.datumdo >= \"1.1.2013\"",
                                "update rec_mm_rezdet set DPH = 21 where MarkovanoDo is null and "
                                "DPH = 20 and rec_mm_rezdet.datumdo >= \"1.1.2013\""})
            QVERIFY(runner.execute(QString::fromLatin1(sql)));
    }

    void stepSevenButtonShowsTheNoticeBeforeItsEndLineAndDisablesNothing() {
        hotelWithScripts();
        ShownWindow shown(programDir(), logPath(), messages);
        auto& w = shown.w;
        stayingGuestOption(w)->findChild<QRadioButton*>("item2")->click();
        QString lastLineAtNotice;
        // While the notice is open, the hook records the log's last line and checks that the busy
        // indicator is already hidden. The later END KROK 7 line differs from it, so the notice
        // came first.
        shown.watcher.onNotice = [&] {
            lastLineAtNotice = logMessages(logPath()).last();
            QVERIFY(busyIndicator(w)->isHidden());
        };
        QTest::mouseClick(stepSevenButton(w), Qt::LeftButton);
        QCOMPARE(noticeKinds(shown.watcher.seen), QList<int>({3}));
        const QStringList lines = logMessages(logPath());
        QCOMPARE(lines.first(), QStringLiteral("START KROK 7   | "));
        QCOMPARE(lines[1], QStringLiteral("     volba c   | "));
        QCOMPARE(lines.last(), QStringLiteral("END KROK 7     | "));
        QVERIFY(lastLineAtNotice != lines.last());
        QVERIFY(lines.filter("ENGINE ERROR").isEmpty());
        // Option c on the sample hotel closes at least three accounts.
        QVERIFY(lines.filter("Uzavreni uctu, novy ucet ").size() >= 3);
        for (auto* b : {runAllButton(w), closeButton(w), stepSevenButton(w), stockButton(w)})
            QVERIFY(b->isEnabled());
        // Step 7 run alone leaves the bar at 0 and step 7's caption uncoloured.
        QCOMPARE(progressBar(w)->value(), 0);
        QCOMPARE(textColor(stepCaption(w, 7)), w.palette().color(QPalette::WindowText));
    }

    void clicksDuringAStepSevenRunDoNotStartAnotherRun() {
        hotelWithScripts();
        ShownWindow shown(programDir(), logPath(), messages);
        auto& w = shown.w;
        stayingGuestOption(w)->findChild<QRadioButton*>("item1")->click();
        // Delivered when the run lets the window process messages after its first group.
        QMetaObject::invokeMethod(stepSevenButton(w), "click", Qt::QueuedConnection);
        QMetaObject::invokeMethod(runAllButton(w), "click", Qt::QueuedConnection);
        QMetaObject::invokeMethod(stockButton(w), "click", Qt::QueuedConnection);
        QTest::mouseClick(stepSevenButton(w), Qt::LeftButton);
        const QStringList lines = logMessages(logPath());
        QCOMPARE(lines.filter("START KROK 7").size(), 1);
        QCOMPARE(lines.filter("SPUSTENI AKT.").size(), 0);
        QCOMPARE(lines.filter("FBS Start").size(), 0);
        const QStringList splits = lines.filter("REC_DPH_DeleniPobytu");
        QVERIFY(splits.size() >= 3);
        // No split line repeats, so no group was split twice.
        QCOMPARE(QSet<QString>(splits.begin(), splits.end()).size(), splits.size());
        QCOMPARE(lines.last(), QStringLiteral("END KROK 7     | "));
    }

    void stepSevenButtonStoppedAtAGroupEndsAsAFailedRunWithoutABox() {
        hotelWithScripts();
        // The hotel's charge answers nothing: the account number is no number.
        QString group;
        {
            Database db;
            db.setSettings(localDatabase(dir.filePath("hotel.fdb")));
            RunLog quiet(dir.filePath("install.log"));
            StatementRunner runner(db, quiet);
            // IF (1 = 0) never holds, so the procedure suspends no row, and the charge gets no
            // account number: the quoted reply is empty.
            QVERIFY(runner.execute(
                "CREATE or ALTER PROCEDURE Rec_MM_MarkujUbytovaniKlienta (ICisloKlienta integer, "
                "ILimit date, ICisloPokladny integer, IInfo varchar(250)) RETURNS (OCisloUctu "
                "integer) AS BEGIN IF (1 = 0) THEN SUSPEND; END"));
            group = runner.selectValue(StayingGuestStatements::groupQuery()).value_or("");
        }
        ShownWindow shown(programDir(), logPath(), messages);
        auto& w = shown.w;
        stayingGuestOption(w)->findChild<QRadioButton*>("item3")->click();
        QTest::mouseClick(stepSevenButton(w), Qt::LeftButton);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).second));
        QCOMPARE(noticeKinds(shown.watcher.seen), QList<int>({0}));
        const QStringList lines = logMessages(logPath());
        const QStringList stop = lines.filter("Krok 7 zastaven u skupiny ");
        QCOMPARE(stop.size(), 1);
        // The group the notice names is the one the log names.
        const QString stoppedAt =
            QRegularExpression("zastaven u skupiny (\\d+): ").match(stop[0]).captured(1);
        QVERIFY(!stoppedAt.isEmpty());
        QCOMPARE(shown.watcher.seen[0].lines,
                 failedStatementsNoticeLines(1) +
                     stayingGuestsStoppedNoticeLines(
                         stoppedAt, QStringLiteral("markování pobytu nevrátilo číslo účtu "
                                                   "(odpověď „“)")));
        QVERIFY(busyIndicator(w)->isHidden());
        QCOMPARE(lines.last(), QStringLiteral("END KROK 7     | "));
        for (auto* b : {runAllButton(w), closeButton(w), stepSevenButton(w), stockButton(w)})
            QVERIFY(b->isEnabled());
    }

    // Step 7 alone before any full run: the one notice says what is missing,
    // and nothing goes to the server.
    void stepSevenButtonBeforeAnyFullRunSendsNothingAndSaysWhatIsMissing() {
        QString why;
        QVERIFY2(copyHotelDatabase(dir.filePath("hotel.fdb"), true, &why), qPrintable(why));
        useDatabase("hotel.fdb");
        ShownWindow shown(programDir(), logPath(), messages);
        auto& w = shown.w;
        stayingGuestOption(w)->findChild<QRadioButton*>("item2")->click();
        QTest::mouseClick(stepSevenButton(w), Qt::LeftButton);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).second));
        QCOMPARE(noticeKinds(shown.watcher.seen), QList<int>({0}));
        // Without the server scripts installed, step 7 names the three procedures it needs and
        // ends with its end line, sending no statement.
        QCOMPARE(shown.watcher.seen[0].lines,
                 stayingGuestsNeedProceduresNoticeLines(
                     {"REC_PoklDenikInsert2", "REC_DPH_DeleniPobytu", "REC_DPH_UzavreniUctu"}));
        const QStringList lines = logMessages(logPath());
        QVERIFY2(lines.filter(QRegularExpression("^(EXEC|SELECT) SQL")).isEmpty(),
                 qPrintable(lines.join('\n')));
        QCOMPARE(lines.last(), QStringLiteral("END KROK 7     | "));
        QVERIFY(busyIndicator(w)->isHidden());
        for (auto* b : {runAllButton(w), closeButton(w), stepSevenButton(w), stockButton(w)})
            QVERIFY(b->isEnabled());
    }

    // Option c with the charge of one group refused after its split went
    // through, as when another program holds one of its rows (a trigger of
    // the test's stands in for it): the run ends as a failed run ends.
    void fullRunWhoseChargeOfOneGroupIsRefusedEndsAsAFailedRun() {
        QString why;
        QVERIFY2(copyHotelDatabase(dir.filePath("hotel.fdb"), true, &why), qPrintable(why));
        useDatabase("hotel.fdb");
        QString group;
        {
            Database db;
            db.setSettings(localDatabase(dir.filePath("hotel.fdb")));
            RunLog quiet(dir.filePath("install.log"));
            StatementRunner runner(db, quiet);
            group = runner.selectValue(StayingGuestStatements::groupQuery()).value_or("");
            QVERIFY(!group.isEmpty());
            // The trigger raises REC_E_CHYBA only when MarkovanoDo changes on a reservation row of
            // the chosen group, which is that group's charge; %1 takes the group number read
            // above.
            QVERIFY(runner.execute(
                QStringLiteral(
                    "CREATE TRIGGER T_HELD_ELSEWHERE FOR REC_MM_REZDET BEFORE UPDATE AS BEGIN IF "
                    "(NEW.MarkovanoDo IS DISTINCT FROM OLD.MarkovanoDo AND EXISTS (SELECT 1 FROM "
                    "REC_MM_REZERVACE R WHERE R.CisloRezervace = NEW.CisloRezervace AND "
                    "R.CisloSkupiny = %1)) THEN EXCEPTION REC_E_CHYBA 'drzeno jinde'; END")
                    .arg(group)));
        }
        ShownWindow shown(programDir(), logPath(), messages);
        auto& w = shown.w;
        stayingGuestOption(w)->findChild<QRadioButton*>("item2")->click();
        QTest::mouseClick(runAllButton(w), Qt::LeftButton);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).second));
        QCOMPARE(noticeKinds(shown.watcher.seen), QList<int>({1, 2, 0}));
        // The engine's error surfaces as the reply "~FAIL~"; the log quotes its integer conversion
        // error and says that no further groups were processed.
        QCOMPARE(shown.watcher.seen[2].lines,
                 failedStatementsNoticeLines(1) +
                     stayingGuestsStoppedNoticeLines(
                         group, QStringLiteral("markování pobytu nevrátilo číslo účtu "
                                               "(odpověď „~FAIL~“)")));
        // Only step 7 is red; the steps before and after it went through.
        for (int step = 1; step <= 8; ++step)
            QCOMPARE(textColor(stepCaption(w, step)), step == 7 ? Red : Green);
        QVERIFY(busyIndicator(w)->isHidden());
        QCOMPARE(runAllButton(w)->textColor(), Red);
        QCOMPARE(closeButton(w)->textColor(), Red);
        for (auto* b : {runAllButton(w), closeButton(w), stepSevenButton(w)})
            QVERIFY(b->isEnabled());
        QVERIFY(!stockButton(w)->isEnabled());
        const QStringList lines = logMessages(logPath());
        QCOMPARE(lines.last(), QStringLiteral("KONEC          | "));
        QCOMPARE(lines
                     .filter("KROK 7         | Krok 7 zastaven u skupiny " + group +
                             ": '~FAIL~' "
                             "is not a valid integer value; dalsi skupiny nebyly zpracovany.")
                     .size(),
                 1);
        QTest::mouseClick(closeButton(w), Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"

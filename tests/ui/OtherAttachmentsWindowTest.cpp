// The box of other attachments in the real window, against a private server
// with another client attached through it.

#include "ModalWatcher.h"
#include "PrivateServer.h"
#include "ProgramWindow.h"
#include "RecordingMessages.h"
#include "ServerQueries.h"
#include "TableSnapshot.h"
#include "TestDatabase.h"
#include "db/Statement.h"
#include "sql/ServerScripts.h"
#include "ui/MainWindow.h"
#include "ui/NoticeTexts.h"
#include "ui/OtherAttachmentsBox.h"
#include "update/OtherAttachmentsCheck.h"

#include "ui/widgets/CircularProgress.h"
#include "ui/widgets/GlowButton.h"
#include "ui/widgets/OfficeRadioGroup.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Text colour of a step caption after a completed run. It is checked as absent after a cancel and
// present after a clean run.
const QColor Green(0, 128, 0);

// find aborts the process with qFatal when no control has the name, because it returns a pointer
// and can be called from the watcher's callbacks.
template <typename Control> Control* find(const QWidget& parent, const QString& name) {
    auto* control = parent.findChild<Control*>(name);
    if (!control)
        qFatal("no control named %s", qPrintable(name));
    return control;
}

void click(OtherAttachmentsBox& box, const char* button) {
    // Buttons are found by object name, so a renamed button fails loudly instead of being skipped.
    find<GlowButton>(box, QString::fromLatin1(button))->click();
}

// The program's window shown on the settings of its folder, connected.
struct ShownProgram {
    // Members are initialised in declaration order: program needs log and messages, w refers into
    // program, and watcher is given w so that Seen::mainWindowVisible reflects the real window.
    ShownProgram(const QString& programDir, const QString& logPath)
        : log(logPath), program(programDir, log, messages), w(program.w), watcher(&w) {
        // The window is shown only after the watcher exists, so no modal window raised on show is
        // missed.
        program.show();
    }
    RunLog log;
    RecordingMessages messages;
    ProgramWindow program;
    MainWindow& w;
    ModalWatcher watcher;
};

} // namespace

class OtherAttachmentsWindowTest : public QObject {
    Q_OBJECT

    SuiteServer suite;
    // Both are recreated for each test by init and attachOtherClient, and released in cleanup.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Database> otherClient;

    PrivateServer& server() { return suite.server(); }
    QString hotelPath() const { return dir->filePath("hotel.fdb"); }
    QString logPath() const { return dir->filePath("VLHDPH2013.log"); }
    ConnectionSettings sysdba(const QString& path) {
        return {server().connectionString(path), QStringLiteral("SYSDBA"), server().password()};
    }
    // The program's folder: DPH.ini and aliases.conf that point it at the
    // database through the server.
    void pointProgramAt(const QString& path, const QString& user, const QString& password) {
        QFile ini(dir->filePath("DPH.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The ini file is written with CRLF line ends under a Params section holding the user and
        // password the program will connect with.
        ini.write("[Params]\r\nUser=" + user.toUtf8() + "\r\nPassword=" + password.toUtf8() +
                  "\r\n");
        QFile aliases(dir->filePath("aliases.conf"));
        QVERIFY(aliases.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The alias VLH resolves to the server's connection string for the given path.
        aliases.write("VLH = " + server().connectionString(path).toUtf8() + "\n");
    }
    // The hotel application on another computer, attached through the server.
    void attachOtherClient() {
        otherClient = std::make_unique<Database>(sysdba(hotelPath()));
        // Constructing a Database does not connect; only open() does, as the two checks around it
        // show.
        QVERIFY(!otherClient->connected());
        otherClient->open();
        QVERIFY(otherClient->connected());
    }
    QStringList log() const { return logMessages(logPath()); }

  private slots:
    void initTestCase() {
        QString why;
        // ready fills why on failure, so the reason reaches the test output.
        QVERIFY2(suite.ready(&why), qPrintable(why));
    }
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QString why;
        // Every test gets a fresh copy of the hotel database in its own temporary folder, so
        // changes never reach the next test.
        QVERIFY2(copyHotelDatabase(hotelPath(), true, &why), qPrintable(why));
        pointProgramAt(hotelPath(), QStringLiteral("SYSDBA"), server().password());
    }
    void cleanup() {
        // The other client's connection is closed before the folder holding its database file is
        // removed.
        otherClient.reset();
        dir.reset();
    }

    void cancelListsTheOtherClientSendsNothingAndGivesTheButtonsBack_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("option");
        QTest::addColumn<QStringList>("opening");
        QTest::addColumn<QList<int>>("notices");
        // Columns: the button's object name, the stayingGuestOption index, the log lines the run
        // writes before the check, and the notice kinds shown before the box. Only the full run
        // shows notices 1 and 2 first.
        QTest::newRow("full run") << "runAllButton" << 0
                                  << QStringList{QString(63, '-'), "SPUSTENI AKT.  | "}
                                  << QList<int>{1, 2};
        QTest::newRow("step 7 alone, option c")
            << "stepSevenButton" << 2 << QStringList{"START KROK 7   | ", "     volba c   | "}
            << QList<int>{};
        QTest::newRow("stock") << "stockButton" << 0 << QStringList{"FBS Start"} << QList<int>{};
    }
    void cancelListsTheOtherClientSendsNothingAndGivesTheButtonsBack() {
        QFETCH(QString, button);
        QFETCH(int, option);
        QFETCH(QStringList, opening);
        QFETCH(QList<int>, notices);
        // Step 7 alone sends nothing before step 6 has installed what it
        // calls: installed here as step 6 sends them, so that its look is
        // the one tested.
        if (button == QLatin1String("stepSevenButton")) {
            for (ServerScript script : InstallOrder) {
                // An empty string from execThrough means the script ran without error.
                QCOMPARE(execThrough(sysdba(hotelPath()), serverScriptText(script)), QString());
            }
        }
        // The snapshot taken before the run is later compared to prove that cancelling changed no
        // table.
        const TableSnapshot before = takeHotelSnapshot(sysdba(hotelPath()));
        attachOtherClient();

        ShownProgram shown(dir->path() + "/", logPath());
        MainWindow& w = shown.w;
        ModalWatcher& watcher = shown.watcher;
        QCOMPARE(find<QLabel>(w, "connectionStatus")->text(),
                 QStringLiteral("Database connect OK"));
        find<OfficeRadioGroup>(w, "stayingGuestOption")->setItemIndex(option);
        bool busyWhileAsked = true;
        QList<bool> buttonsWhileAsked;
        // The callback runs inside the watcher's poll while the box is modal, so it captures the
        // window's busy indicator and buttons at that moment. Escape then cancels as an operator
        // would.
        watcher.onAttachmentsBox = [&](OtherAttachmentsBox& box) {
            busyWhileAsked = find<CircularProgress>(w, "busyIndicator")->isVisible();
            for (const char* name : {"runAllButton", "stepSevenButton", "stockButton"})
                buttonsWhileAsked << find<GlowButton>(w, name)->isEnabled();
            QTest::keyClick(&box, Qt::Key_Escape);
        };
        // The checks below read the watcher right after the click, so the run and its modal box
        // are handled within this call.
        QTest::mouseClick(find<GlowButton>(w, button), Qt::LeftButton);

        QCOMPARE(noticeKinds(watcher.seen), notices);
        QCOMPARE(watcher.boxes.size(), 1);
        const ModalWatcher::SeenBox& box = watcher.boxes[0];
        QCOMPARE(box.buttons, (QStringList{"Zkontrolovat znovu", "Pokračovat", "Zrušit"}));
        QCOMPARE(box.defaultButton, QStringLiteral("Zrušit"));
        // The other client alone: the program's own attachments (the
        // statements' and the hold's) are not listed.
        QCOMPARE(box.attachments.size(), 1);
        // The row is split back on the " | " separator that answerBox joined its columns with.
        const QStringList columns = box.attachments[0].split(" | ");
        QCOMPARE(columns.size(), 4);
        QCOMPARE(columns[0], QStringLiteral("SYSDBA"));
        QVERIFY2(columns[1].contains("127.0.0.1"), qPrintable(columns[1]));
        // The other client runs inside this test process, so its process column is this
        // executable's resolved path.
        QCOMPARE(columns[2], QFileInfo("/proc/self/exe").canonicalFilePath());
        // The last column must parse as a timestamp in the d.M.yyyy H:mm:ss format.
        QVERIFY2(QDateTime::fromString(columns[3], "d.M.yyyy H:mm:ss").isValid(),
                 qPrintable(columns[3]));

        // Nothing was sent while the box was open, nor after.
        QCOMPARE(log(), opening + QStringList{OtherAttachmentsCheck::CancelledLogLine});
        QVERIFY(diffSnapshots(before, takeHotelSnapshot(sysdba(hotelPath()))).isEmpty());
        QCOMPARE(w.session().failedStatements(), 0);

        // The buttons are given back; the window is as the run found it.
        if (button != "stepSevenButton")
            QCOMPARE(buttonsWhileAsked, (QList<bool>{false, false, false}));
        for (const char* name : {"runAllButton", "stepSevenButton", "closeButton", "stockButton"})
            QVERIFY2(find<GlowButton>(w, name)->isEnabled(), name);
        QVERIFY(!find<CircularProgress>(w, "busyIndicator")->isVisible());
        // After a cancel the full-run button text is red; after a clean run it is black.
        QCOMPARE(find<GlowButton>(w, "runAllButton")->textColor(), QColor(255, 0, 0));
        for (int step = 1; step <= 8; ++step)
            QVERIFY(find<QLabel>(w, QString("step%1Caption").arg(step))
                        ->palette()
                        .color(QPalette::WindowText) != Green);
        // The box comes before the busy indicator in the runs that disable
        // the buttons; step 7 alone asks once its option says it will send.
        QCOMPARE(busyWhileAsked, button == "stepSevenButton");
    }

    void clientThatLeavesWhileTheBoxIsOpenIsGoneOnTheSecondLookAndTheRunEndsClean() {
        attachOtherClient();
        ShownProgram shown(dir->path() + "/", logPath());
        MainWindow& w = shown.w;
        ModalWatcher& watcher = shown.watcher;
        watcher.onAttachmentsBox = [&](OtherAttachmentsBox& box) {
            // The other client leaves before the box is asked to look again, so the second look
            // finds no one and the run goes on.
            otherClient->close(); // the receptionist closes the hotel application
            click(box, "lookAgainButton");
        };
        QTest::mouseClick(find<GlowButton>(w, "runAllButton"), Qt::LeftButton);

        QCOMPARE(watcher.boxes.size(), 1);
        // Kind 3, the completion notice, follows 1 and 2 only when the full run finished.
        QCOMPARE(noticeKinds(watcher.seen), QList<int>({1, 2, 3}));
        const QStringList lines = log();
        QCOMPARE(lines.last(), QStringLiteral("KONEC          | "));
        // Neither an engine error nor a cancel line may appear anywhere in the log.
        QVERIFY(lines.filter(QRegularExpression("^ENGINE ERROR")).isEmpty());
        QVERIFY(lines.filter(QRegularExpression("^ZRUSENO")).isEmpty());
        for (int step = 1; step <= 8; ++step)
            QCOMPARE(find<QLabel>(w, QString("step%1Caption").arg(step))
                         ->palette()
                         .color(QPalette::WindowText),
                     Green);
        QCOMPARE(find<GlowButton>(w, "runAllButton")->textColor(), QColor(0, 0, 0));
        QCOMPARE(w.session().failedStatements(), 0);
    }

    void goingOnWithTheClientStillAttachedRunsTheUpdate() {
        attachOtherClient();
        ShownProgram shown(dir->path() + "/", logPath());
        MainWindow& w = shown.w;
        ModalWatcher& watcher = shown.watcher;
        // goOnButton continues with the client still attached; the stock run then ends with notice
        // 5 and its closing log line.
        watcher.onAttachmentsBox = [&](OtherAttachmentsBox& box) { click(box, "goOnButton"); };
        QTest::mouseClick(find<GlowButton>(w, "stockButton"), Qt::LeftButton);
        QCOMPARE(watcher.boxes.size(), 1);
        QCOMPARE(noticeKinds(watcher.seen), QList<int>({5}));
        QCOMPARE(log().last(), QStringLiteral("FBS Konec"));
    }

    void userWhoSeesOnlyOwnAttachmentsIsToldItCannotBeChecked() {
        {
            // The admin connection is scoped so it is closed before the program opens its own.
            Database admin(sysdba(hotelPath()));
            admin.open();
            fb::Transaction t = admin.startStatementTransaction();
            fb::Statement(admin.attachment(), t.get(),
                          "create or alter user RECEPCE password 'recepce1'")
                .execute();
            t.commit();
        }
        // The program now connects as the new non-admin user instead of SYSDBA.
        pointProgramAt(hotelPath(), QStringLiteral("RECEPCE"), QStringLiteral("recepce1"));
        ShownProgram shown(dir->path() + "/", logPath());
        MainWindow& w = shown.w;
        ModalWatcher& watcher = shown.watcher;
        QTest::mouseClick(find<GlowButton>(w, "stockButton"), Qt::LeftButton);

        QCOMPARE(watcher.boxes.size(), 1);
        const ModalWatcher::SeenBox& box = watcher.boxes[0];
        // Without others to see, only two buttons are offered: there is no button to look again.
        QCOMPARE(box.buttons, (QStringList{"Pokračovat", "Zrušit"}));
        QCOMPARE(box.defaultButton, QStringLiteral("Zrušit"));
        QVERIFY(box.attachments.isEmpty());
        QVERIFY2(box.unseenText.startsWith(QStringLiteral("Uživatel RECEPCE vidí jen svá vlastní "
                                                          "připojení")),
                 qPrintable(box.unseenText));
        // Cancelling this box writes its own log line, distinct from the cancel line used when
        // attachments are listed.
        QCOMPARE(log(), (QStringList{"FBS Start", OtherAttachmentsCheck::CancelledUnseenLogLine}));
    }

    // The server does not answer the look on a connection that works (here a
    // trigger of the hotel's lets no snapshot transaction, the look's kind,
    // begin): the window says so with the server's message and asks, with
    // the look again offered; cancelling sends nothing.
    void lookTheServerRefusesIsToldAndAsked() {
        {
            Database admin(sysdba(hotelPath()));
            admin.open();
            // Each statement runs in its own committed transaction, so the exception exists before
            // the trigger that raises it is created.
            for (const char* sql :
                 {"create exception NO_LOOK 'monitoring refused'",
                  "create trigger NO_LOOK on transaction start as begin "
                  "if (rdb$get_context('SYSTEM', 'ISOLATION_LEVEL') = 'SNAPSHOT') then "
                  "exception NO_LOOK; end"}) {
                fb::Transaction t = admin.startStatementTransaction();
                fb::Statement(admin.attachment(), t.get(), QString::fromLatin1(sql)).execute();
                t.commit();
            }
        }
        ShownProgram shown(dir->path() + "/", logPath());
        MainWindow& w = shown.w;
        ModalWatcher& watcher = shown.watcher;
        QTest::mouseClick(find<GlowButton>(w, "stockButton"), Qt::LeftButton);

        QCOMPARE(watcher.boxes.size(), 1);
        const ModalWatcher::SeenBox& box = watcher.boxes[0];
        QCOMPARE(box.buttons, (QStringList{"Zkontrolovat znovu", "Pokračovat", "Zrušit"}));
        QCOMPARE(box.defaultButton, QStringLiteral("Zrušit"));
        QVERIFY(box.attachments.isEmpty());
        QVERIFY2(box.notLookedText.startsWith(QStringLiteral("Server neodpověděl na dotaz na "
                                                             "připojení k databázi: ")),
                 qPrintable(box.notLookedText));
        // The server's own message is passed into the box's text.
        QVERIFY2(box.notLookedText.contains(QStringLiteral("monitoring refused")),
                 qPrintable(box.notLookedText));
        // Cancelling the not-looked box writes its own log line, distinct from the other two
        // cancel lines.
        QCOMPARE(log(),
                 (QStringList{"FBS Start", OtherAttachmentsCheck::CancelledNotLookedLogLine}));
    }

    // No connection: the look cannot be made, no box is shown, and the run
    // ends with the failure notice as before.
    void databaseMissingOnTheServerShowsNoBox() {
        // The program is pointed at a database file that does not exist on the server, so it
        // cannot connect.
        pointProgramAt(dir->filePath("missing.fdb"), QStringLiteral("SYSDBA"), server().password());
        ShownProgram shown(dir->path() + "/", logPath());
        MainWindow& w = shown.w;
        ModalWatcher& watcher = shown.watcher;
        // Anything recorded while the window started is dropped, so only the run's own notice is
        // counted.
        watcher.seen.clear();
        QTest::mouseClick(find<GlowButton>(w, "stockButton"), Qt::LeftButton);
        QVERIFY(watcher.boxes.isEmpty());
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen[0].lines, failedStatementsNoticeLines(12));
    }
};

QTEST_MAIN(OtherAttachmentsWindowTest)
#include "OtherAttachmentsWindowTest.moc"

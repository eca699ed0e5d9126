// SIGTERM to the program with its window open: a close request, carried out
// at once when the window is idle and held until the end of a run in
// progress, as the window's close box is. Real signals to this process, whose
// main installs the program's signal handling before anything else.

#include "ModalWatcher.h"
#include "ProgramWindow.h"
#include "RecordingMessages.h"
#include "TestDatabase.h"
#include "TestSignals.h"
#include "db/RunLog.h"
#include "program/Interrupts.h"
#include "ui/MainWindow.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <unistd.h>

class WindowSignalTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString programDir() const { return dir.path() + "/"; }
    QString logPath() const { return dir.filePath("VLHDPH2013.log"); }
    // Each test's signals go to an interrupt of its own, made as the
    // program makes its window's.
    RunLog endLog{logPath()};
    std::unique_ptr<RunInterrupt> interrupt;
    RecordingMessages messages;
    void useSampleHotel() {
        QString why;
        QVERIFY2(copyHotelDatabase(dir.filePath("hotel.fdb"), true, &why), qPrintable(why));
        QFile f(dir.filePath("aliases.conf"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("VLH = " + dir.filePath("hotel.fdb").toUtf8() + "\n");
    }

  private slots:
    void init() {
        QFile::remove(logPath());
        interrupt = std::make_unique<RunInterrupt>(programInterruptHandling(false, endLog));
        TestSignals::handTo(interrupt.get());
    }
    void cleanup() { TestSignals::handTo(nullptr); }

    void signalClosesAnIdleWindow() {
        useSampleHotel();
        RunLog log(logPath());
        ProgramWindow program(programDir(), log, messages, interrupt.get());
        MainWindow& w = program.w;
        program.show();
        QVERIFY(w.isVisible());
        ::kill(::getpid(), SIGTERM);
        QTRY_VERIFY(!w.isVisible());
        QVERIFY(!QFile::exists(logPath()));
    }

    void signalBeforeTheWindowFirstAppearsClosesItOnceItIs() {
        // The connection fails, so notice 4 comes before the window appears;
        // the signal comes while it is open.
        QFile f(dir.filePath("aliases.conf"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("VLH = " + dir.filePath("missing.fdb").toUtf8() + "\n");
        f.close();
        RunLog log(logPath());
        ProgramWindow program(programDir(), log, messages, interrupt.get());
        MainWindow& w = program.w;
        ModalWatcher watcher(&w);
        bool sent = false;
        watcher.onNotice = [&] {
            if (!sent) {
                sent = true;
                ::kill(::getpid(), SIGTERM);
                QTest::qWait(200);
            }
        };
        program.show();
        QVERIFY(sent);
        QCOMPARE(noticeKinds(watcher.seen), QList<int>({4}));
        QTRY_VERIFY(!w.isVisible());
    }

    void signalDuringARunClosesTheWindowOnlyAfterTheRun() {
        useSampleHotel();
        RunLog log(logPath());
        ProgramWindow program(programDir(), log, messages, interrupt.get());
        MainWindow& w = program.w;
        ModalWatcher watcher(&w);
        program.show();
        bool sent = false;
        // The first notice of the run: the run is under way.
        watcher.onNotice = [&] {
            if (!sent && w.runInProgress()) {
                sent = true;
                ::kill(::getpid(), SIGTERM);
                // Let the close request reach the window while the run waits.
                QTest::qWait(200);
            }
        };
        QTest::mouseClick(w.findChild<QWidget*>("runAllButton"), Qt::LeftButton);
        QVERIFY(sent);
        QVERIFY(!w.runInProgress());
        // Notice 3 came with the window still open; the close came after.
        QCOMPARE(noticeKinds(watcher.seen), QList<int>({1, 2, 3}));
        QVERIFY(watcher.seen.last().mainWindowVisible);
        QTRY_VERIFY(!w.isVisible());
        const QStringList lines = logMessages(logPath());
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.last(), QStringLiteral("KONEC          | "));
        QVERIFY(lines.filter(QStringLiteral("PRERUSENO")).isEmpty());
    }
};

int main(int argc, char** argv) {
    TestSignals::install();
    QApplication app(argc, argv);
    WindowSignalTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowSignalTest.moc"

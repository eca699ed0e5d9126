// Renders the windows offscreen to PNG files for review: the main window as
// it opens, each of the five notices, the notice of a run whose statements
// failed, the box of other attachments (a list, and a user who cannot see
// them), the main window after a full run, and after one whose statements
// all failed (no database).
// Usage: vlh_screenshots OUTDIR [DATABASE]
// Without DATABASE the window shows a failed connection.

#include "db/RunLog.h"
#include "program/SessionStart.h"
#include "ui/MainWindow.h"
#include "ui/Messages.h"
#include "ui/NoticeDialog.h"
#include "ui/NoticeTexts.h"
#include "ui/OtherAttachmentsBox.h"
#include "update/UpdateSession.h"

#include "ui/widgets/GlowButton.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Acknowledges every notice a run shows, as the operator would.
void acknowledgeNotices() {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (auto* notice = qobject_cast<NoticeDialog*>(QApplication::activeModalWidget()))
            notice->findChild<GlowButton*>(QStringLiteral("okButton"))->click();
    });
    timer->start(10);
}

bool save(QWidget& widget, const QString& path) {
    const bool ok = widget.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: vlh_screenshots OUTDIR [DATABASE]\n", stderr);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    MessagesOnStandardError messages;

    QTemporaryDir programDir;
    {
        QFile aliases(programDir.filePath("aliases.conf"));
        aliases.open(QIODevice::WriteOnly);
        const QString target =
            argc > 2 ? QString::fromLocal8Bit(argv[2]) : programDir.filePath("missing.fdb");
        aliases.write("VLH = " + target.toUtf8() + "\n");
    }
    acknowledgeNotices();

    bool ok = true;
    RunLog log(programDir.filePath("VLHDPH2013.log"));
    const std::unique_ptr<UpdateSession> session =
        startSession(programDir.path() + "/", log, nullptr, messages);
    MainWindow window(*session, messages);
    showConnected(window, *session);
    ok &= save(window, out + "/main-initial.png");

    for (std::size_t i = 0; i < AllNotices.size(); ++i) {
        NoticeDialog notice;
        notice.setNoticeLines(noticeLines(AllNotices[i]));
        notice.show();
        ok &= save(notice, out + QStringLiteral("/notice-%1.png").arg(i + 1));
    }
    {
        NoticeDialog notice;
        notice.setNoticeLines(failedStatementsNoticeLines(16));
        notice.show();
        ok &= save(notice, out + "/notice-failed.png");
    }

    {
        const QList<OtherAttachment> others = {
            {QStringLiteral("SYSDBA"), QStringLiteral("192.168.1.23"),
             QStringLiteral("C:\\Velmora\\Velmora.exe"), QStringLiteral("2012-12-31T18:05:12")},
            {QStringLiteral("RECEPCE"), QStringLiteral("192.168.1.31"),
             QStringLiteral("C:\\Velmora\\Velmora.exe"), QStringLiteral("2012-12-31T21:40:03")},
            {QStringLiteral("SYSDBA"), QString(), QStringLiteral("/opt/vlh/vlhdph2013"),
             QStringLiteral("2012-12-31T22:15:47")},
        };
        OtherAttachmentsBox box(others);
        box.show();
        ok &= save(box, out + "/attachments-box.png");
        OtherAttachmentsBox unseen(QStringLiteral("RECEPCE"));
        unseen.show();
        ok &= save(unseen, out + "/attachments-unseen.png");
    }

    window.findChild<GlowButton*>(QStringLiteral("runAllButton"))->click();
    ok &= save(window, out + "/main-after-run.png");

    // A run on a database that is not there: every statement fails.
    QTemporaryDir failingDir;
    {
        QFile aliases(failingDir.filePath("aliases.conf"));
        aliases.open(QIODevice::WriteOnly);
        aliases.write("VLH = " + failingDir.filePath("missing.fdb").toUtf8() + "\n");
    }
    RunLog failingLog(failingDir.filePath("VLHDPH2013.log"));
    const std::unique_ptr<UpdateSession> failing =
        startSession(failingDir.path() + "/", failingLog);
    MainWindow failingWindow(*failing);
    showConnected(failingWindow, *failing);
    failingWindow.findChild<GlowButton*>(QStringLiteral("runAllButton"))->click();
    ok &= save(failingWindow, out + "/main-after-failed-run.png");
    return ok ? 0 : 1;
}

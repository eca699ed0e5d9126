// Times the program's interactive start-up: the application object, the main
// window (settings, controls, fonts), showing it (which connects) and its first
// paint, on Qt's offscreen platform.
//
//   vlh_startup PROGRAM_DIR [--since EPOCH_NS]
//
// PROGRAM_DIR holds DPH.ini and aliases.conf, as beside the program. --since is
// the wall-clock time (nanoseconds since the epoch, `date +%s%N`) taken just
// before this process was started, so that loading the program counts too.
// Prints one line of key=value figures in milliseconds; exit code 0 when the
// window reports "Database connect OK".

#include "db/RunLog.h"
#include "program/SessionStart.h"
#include "ui/MainWindow.h"
#include "ui/Messages.h"
#include "update/UpdateSession.h"

#include <QApplication>
#include <QLabel>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

double epochMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

int main(int argc, char** argv) {
    const double atMain = epochMs();
    if (argc < 2) {
        std::fputs("usage: vlh_startup PROGRAM_DIR [--since EPOCH_NS]\n", stderr);
        return 2;
    }
    double since = atMain;
    for (int i = 2; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--since")
            since = std::strtod(argv[i + 1], nullptr) / 1e6;

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MessagesOnStandardError messages;
    const double atApp = epochMs();

    QString dir = QString::fromLocal8Bit(argv[1]);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    RunLog log(dir + QLatin1String(RunLog::FileName));
    const std::unique_ptr<UpdateSession> session = startSession(dir, log, nullptr, messages);
    MainWindow window(*session, messages);
    const double atWindow = epochMs();

    showConnected(window, *session);
    const double atShown = epochMs();
    QApplication::processEvents();
    const double atPainted = epochMs();

    const bool connected = window.findChild<QLabel*>(QStringLiteral("connectionStatus"))->text() ==
                           QLatin1String("Database connect OK");
    std::printf(
        "startup load_ms=%.1f app_ms=%.1f window_ms=%.1f show_connect_ms=%.1f paint_ms=%.1f "
        "total_ms=%.1f connected=%d\n",
        atMain - since, atApp - atMain, atWindow - atApp, atShown - atWindow, atPainted - atShown,
        atPainted - since, connected ? 1 : 0);
    return connected ? 0 : 1;
}

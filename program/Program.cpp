#include "Program.h"

#include "ConnectionSettings.h"
#include "MainWindow.h"
#include "Messages.h"
#include "ProgramDir.h"
#include "RunLog.h"
#include "RunMode.h"
#include "UnattendedView.h"
#include "UpdateSession.h"

#include <QApplication>

namespace {

// Automatic mode: the settings (and their box), the connection and the full
// update run, with no window.
int runUnattended() {
    const QString dir = programDir();
    const ConnectionSettings settings = readConnectionSettings(dir);
    if (settingsBoxIsDue(settings))
        Messages::showSettingsBox(nullptr, settingsBoxText(settings));
    setAutomaticMode();
    UpdateSession session(settings, connectionStringFor(settings.alias, dir), programRunLog());
    session.connect();
    UnattendedView view;
    try {
        session.runFullUpdate(view);
    } catch (const std::exception& error) {
        Messages::showErrorBox(nullptr, QString::fromUtf8(error.what()));
        return 1;
    }
    return 0;
}

} // namespace

int runProgram(QApplication& app, int argc, const char* const* argv) {
    if (isAutomaticCommandLine(argc, argv))
        return runUnattended();

    MainWindow window(programDir(), programRunLog());
    window.show();
    app.exec();
    return 0;
}

#include "SessionStart.h"

#include "ConnectionSettings.h"
#include "MainWindow.h"
#include "Messages.h"
#include "UpdateSession.h"

std::unique_ptr<UpdateSession> startSession(const QString& programDir, const RunLog& log,
                                            RunInterrupt* interrupt, Messages& messages) {
    const ProgramSettings settings = readProgramSettings(programDir);
    if (settingsBoxIsDue(settings.connection))
        messages.showSettingsBox(nullptr, settingsBoxText(settings.connection));
    return std::make_unique<UpdateSession>(settings.connection, settings.connectionString, log,
                                           interrupt);
}

void showConnected(MainWindow& window, UpdateSession& session) {
    window.showConnectionStatus(session.connect());
    window.show();
}

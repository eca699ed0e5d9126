/*
 * Makes the UpdateSession from the program's folder and, for the window, opens its connection
 * before the window appears. Each settings file is first checked on its own. A problem is printed,
 * and the file is then treated as if absent.
 */
#include "program/SessionStart.h"

#include "settings/AliasFile.h"
#include "settings/ConnectionSettings.h"
#include "settings/SettingsFile.h"
#include "ui/MainWindow.h"
#include "ui/Messages.h"
#include "update/UpdateSession.h"

#include <cstdio>

std::unique_ptr<UpdateSession> startSession(const QString& programDir, const RunLog& log,
                                            RunInterrupt* interrupt, Messages& messages) {
    // A file that is there but cannot be read is said, not taken for a
    // missing one: the run would otherwise go on with the defaults unseen.
    for (const char* file : {SettingsFileName, AliasFile::FileName}) {
        const QString path = programDir + QLatin1String(file);
        // A problem does not stop the start. For example, a DPH.ini that is a directory gives one
        // line on standard error, and the build's defaults are used.
        if (const std::optional<QString> problem = settingsFileProblem(path)) {
            const QByteArray line = QStringLiteral("vlhdph2013: %1 %2; použije se, jako by "
                                                   "nebyl.\n")
                                        .arg(path, *problem)
                                        .toUtf8();
            std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
        }
    }
    const ProgramSettings settings = readProgramSettings(programDir);
    // The box comes before the session is made, so no connection exists while it is shown.
    if (settingsBoxIsDue(settings.connection))
        messages.showSettingsBox(nullptr, settingsBoxText(settings.connection));
    return std::make_unique<UpdateSession>(settings.connection, settings.connectionString, log,
                                           interrupt);
}

void showConnected(MainWindow& window, UpdateSession& session) {
    window.showConnectionStatus(session.connect());
    window.show();
}

#include "db/EngineShutdown.h"
#include "db/RunLog.h"
#include "db/ToolkitNotes.h"
#include "process/ProgramDir.h"
#include "process/SignalWatcher.h"
#include "process/Utf8Locale.h"
#include "program/CommandLine.h"
#include "program/Interrupts.h"
#include "program/Program.h"
#include "settings/RunMode.h"
#include "ui/Messages.h"

#include <QApplication>

#include <cstdio>
#include <optional>

namespace {

// Without a display (a scheduled job, CI) the program still has to run its
// unattended update; Qt's offscreen platform lets it, and boxes go to
// standard error instead of waiting for nobody.
bool displayAvailable() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return platform != "offscreen" && platform != "minimal";
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv) {
    // Destroyed last of main's objects: the Firebird engine ends in order.
    const EngineShutdown engineShutdown;
    if (const std::optional<int> answered = answerInformationRequest(argc, argv, stdout))
        return *answered;
    const bool automatic = isAutomaticCommandLine(argc, argv);
    // Before the first attach, and again after the application object's
    // constructor has set the environment's locale (see Utf8Locale.h).
    useUtf8CharacterType();
    // Before any thread starts, the Firebird client's among them. The
    // watcher's thread lives to the end of the process, and so do these.
    static SignalWatcher watcher;
    static const QString programFolder = programDir();
    static const RunLog log(programFolder + QLatin1String(RunLog::FileName));
    static RunInterrupt interrupt(programInterruptHandling(automatic, log));
    watcher.start(interrupt);

    keepSessionNotesOffStandardError();
    const bool display = displayAvailable();
    if (const std::optional<QString> problem = programDirProblem()) {
        // Said before anything else: without its folder the program would
        // run on defaults and write its log nowhere.
        const QByteArray line = "vlhdph2013: " + problem->toUtf8() + '\n';
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
        std::optional<QApplication> shownBoxes;
        if (!automatic && display) {
            const std::unique_ptr<Messages> boxes =
                messagesFor(display, [&] { shownBoxes.emplace(argc, argv); });
            boxes->showErrorBox(nullptr, *problem);
        }
        return 1;
    }
    if (automatic) {
        // No window system and no fonts unless a box is shown. The
        // application object, if a box made one, ends with main, before the
        // program's static objects do.
        std::optional<QApplication> shownBoxes;
        const std::unique_ptr<Messages> messages = messagesFor(display, [&] {
            shownBoxes.emplace(argc, argv);
            useUtf8CharacterType();
        });
        return runProgram(nullptr, programFolder, log, interrupt, *messages);
    }

    if (!display)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    useUtf8CharacterType();
    if (!display) {
        std::fputs(
            "vlhdph2013: no display. The window needs one; any argument starts the unattended "
            "update instead.\n",
            stderr);
        return 1;
    }
    const std::unique_ptr<Messages> messages = messagesFor(display);
    return runProgram(&app, programFolder, log, interrupt, *messages);
}

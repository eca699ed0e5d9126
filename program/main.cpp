#include "CommandLine.h"
#include "Interrupts.h"
#include "Messages.h"
#include "Program.h"
#include "RunMode.h"
#include "ToolkitNotes.h"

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
    if (const std::optional<int> answered = answerInformationRequest(argc, argv, stdout))
        return *answered;
    const bool automatic = isAutomaticCommandLine(argc, argv);
    installInterruptHandling(automatic);

    keepSessionNotesOffStandardError();
    const bool display = displayAvailable();
    Messages::setHeadless(!display);
    if (automatic) {
        // No window system and no fonts unless a box is shown. The
        // application object, if a box made one, ends with main, before the
        // program's static objects do.
        std::optional<QApplication> shownBoxes;
        Messages::makeApplicationWhenShown([&] { shownBoxes.emplace(argc, argv); });
        return runProgram(nullptr);
    }

    if (!display)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!display) {
        std::fputs(
            "vlhdph2013: no display. The window needs one; any argument starts the unattended "
            "update instead.\n",
            stderr);
        return 1;
    }
    return runProgram(&app);
}

/*
 * Builds the main window, then runs the Qt event loop, or for an automatic command line shows the
 * window and calls AdvGlowButton1Click once, turning a std::exception into an error box and exit
 * code 1.
 */
#include "Program.h"

#include "D08_Main.h"
#include "Messages.h"
#include "ProgramDir.h"
#include "RunMode.h"

#include <QApplication>

int runProgram(QApplication& app, int argc, const char* const* argv) {
    TFormD08Main window(programDir(), programRunLog());

    if (isAutomaticCommandLine(argc, argv)) {
        setAutomaticMode();
        window.FormShow();
        try {
            window.AdvGlowButton1Click();
        } catch (const std::exception& error) {
            Messages::showErrorBox(nullptr, QString::fromUtf8(error.what()));
            return 1;
        }
        return 0;
    }

    window.show();
    app.exec();
    return 0;
}

#pragma once

#include "program/SessionStart.h"
#include "ui/MainWindow.h"
#include "update/UpdateSession.h"

#include <memory>

// The main window as the program makes it: the session from the settings
// beside the program (with the settings box where it is due), then the
// window on that session; show() opens the connection before the window
// appears, as the program's first showing does.
struct ProgramWindow {
    ProgramWindow(const QString& programDir, const RunLog& log, Messages& messages,
                  RunInterrupt* interrupt = nullptr)
        : session(startSession(programDir, log, interrupt, messages)), w(*session, messages) {}
    void show() { showConnected(w, *session); }

    std::unique_ptr<UpdateSession> session;
    MainWindow w;
};

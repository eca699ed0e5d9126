#pragma once

class QApplication;

// The program from the creation of the main window to its end: interactive
// mode runs the event loop, automatic mode (any non-empty first argument)
// connects, performs the full update run and ends. Returns the exit code.
int runProgram(QApplication& app, int argc, const char* const* argv);

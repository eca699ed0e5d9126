#pragma once

class QApplication;

// The program from the reading of the settings to its end: interactive
// mode runs the event loop, automatic mode (any non-empty first argument)
// connects, performs the full update run and ends, with no application
// object (app null). Returns the exit code.
int runProgram(QApplication* app);

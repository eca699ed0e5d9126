#pragma once

class QApplication;
class Messages;
class QString;
class RunInterrupt;
class RunLog;

// The program from the reading of the settings to its end: interactive
// mode runs the event loop, automatic mode (any non-empty first argument)
// connects, performs the full update run and ends, with no application
// object (app null). Returns the exit code. programDir holds the settings;
// the runs write to log and stop on interrupt; the settings box and an error
// that escapes a run go to messages.
int runProgram(QApplication* app, const QString& programDir, const RunLog& log,
               RunInterrupt& interrupt, Messages& messages);

#pragma once

#include "check/CheckCommandLine.h"

#include <QString>
#include <QStringList>

#include <cstdio>

// The whole program after start-up: reads DPH.ini and aliases.conf from
// settingsDir, runs the command of the arguments (without the program's
// name) and writes its report to out, errors to err. Never asks anything.
// Returns the exit code (0 all good, 1 findings, 2 cannot connect, bad usage,
// or a backup that could not be written).
int runCheckProgram(const QStringList& arguments, const QString& settingsDir, std::FILE* out,
                    std::FILE* err);
// The same for a command line parsed already (main needs it before the
// signal handling is set up).
int runCheckProgram(const CommandLine& line, const QString& settingsDir, std::FILE* out,
                    std::FILE* err);

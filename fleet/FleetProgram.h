#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

// The fleet after start-up: arguments without the program's name; progress
// and summary to out, errors to err. workerProgram is started with
// WorkerArgument for each hotel. Returns the exit code: 0 every selected
// hotel ended well, 1 one did not, 2 bad inventory or usage (nothing done),
// 128 + n after signal n.
int runFleetProgram(const QStringList& arguments, const QString& workerProgram, std::FILE* out,
                    std::FILE* err);

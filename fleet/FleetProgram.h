#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

class SignalWatcher;

// The fleet after start-up: arguments without the program's name; progress
// and summary to out, errors to err. workerProgram is started with
// WorkerArgument for each hotel. Returns the exit code: 0 every selected
// hotel ended well, 1 one did not, 2 bad inventory or usage (nothing done),
// 128 + n after signal n. The process's watcher hands every signal to the
// scheduler through its event loop: unlike the update program, the fleet
// decides itself what a second signal does, as it still has reports to write.
int runFleetProgram(const QStringList& arguments, const QString& workerProgram,
                    SignalWatcher& watcher, std::FILE* out, std::FILE* err);

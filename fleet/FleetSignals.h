#pragma once

#include <functional>

// SIGINT, SIGTERM and SIGHUP for the fleet process: blocked in every thread
// (install before any thread starts; the workers are started with them
// unblocked) and taken by one watcher thread, which hands each signal to
// onSignal on the thread of the given Qt object through its event loop.
// Unlike the update program, the fleet decides itself what a second signal
// does: it still has reports to write.
class QObject;

void installFleetSignals();
// Starts the watcher; each signal calls onSignal in receiver's thread.
void watchFleetSignals(QObject* receiver, std::function<void(int signal)> onSignal);

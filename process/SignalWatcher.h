#pragma once

#include <csignal>
#include <functional>

class RunInterrupt;

// SIGINT, SIGTERM and SIGHUP for the whole process: one watcher, made first
// thing in main.
//
// The Firebird client library installs handlers of its own for SIGINT and
// SIGTERM that shut every attachment down: a run would go on and log a
// "connection shutdown" error for each later statement, and then end as if
// nothing had happened. So the three signals are blocked in every thread
// (the watcher is made before any other thread exists, and threads inherit
// the mask) and taken by one thread with sigwait(): no handler, ours or the
// library's, ever runs. A signal that comes before start() waits for it.
class SignalWatcher {
  public:
    // Blocks the signals in the calling thread, and ignores SIGPIPE for the
    // whole process. Once per process.
    SignalWatcher();
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

    // Starts the watcher thread, which hands every signal to onSignal. The
    // thread lives until the program ends, and so must what onSignal uses.
    void start(std::function<void(int signal)> onSignal);
    // Every signal to the interrupt of the program's runs.
    void start(RunInterrupt& interrupt);

    // SIGINT, SIGTERM and SIGHUP: what the watcher takes, and what a process
    // that starts others (the fleet) unblocks in them.
    static sigset_t signalSet();
    static constexpr const char* ThreadName = "vlh-signals";
};

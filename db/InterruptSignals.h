#pragma once

#include "RunInterrupt.h"

#include <csignal>
#include <functional>

// SIGINT, SIGTERM and SIGHUP for the whole program.
//
// The Firebird client library installs handlers of its own for SIGINT and
// SIGTERM that shut every attachment down: the run would go on and log a
// "connection shutdown" error for each later statement, and then end as if
// nothing had happened. So the three signals are blocked in every thread
// (install() runs before any other thread exists, and threads inherit the
// mask) and taken by one watcher thread with sigwait(): no handler, ours or
// the library's, ever runs.
//
// The first signal calls onFirst on the watcher thread (the program decides
// what it means: stop the run after the statement in flight, or close the
// window). A second signal, or a first one while the program only waits for
// an attach or for another run's hold (see InterruptibleWait), calls onEnd
// and ends the program at once with exit code 128 + the signal number.
class InterruptSignals {
  public:
    struct Handlers {
        std::function<void(int signal)> onFirst;
        // where: WhileWaiting or SecondSignal.
        std::function<void(int signal, InterruptPoint where)> onEnd;
        // When the first signal means "stop the run", a wait that begins
        // after it (the signal came while the program was getting ready to
        // attach or to take the hold) ends the program at once as well:
        // otherwise the wait would run its full length first.
        bool firstSignalEndsLaterWaits = false;
    };

    // Blocks the signals in the calling thread and starts the watcher.
    // Call once, first thing in main.
    static void install(Handlers handlers);

    static int exitCodeFor(int signal) { return 128 + signal; }
    // SIGINT, SIGTERM and SIGHUP: what the watcher takes, and what a program
    // with a watcher of its own (the fleet) blocks and hands to its workers.
    static sigset_t signalSet();
    static constexpr const char* WatcherThreadName = "vlh-signals";

    // Used by InterruptibleWait.
    static void enterWait();
    static void leaveWait();

    // Tests only: the next signal counts as a first one again.
    static void forgetSignalsForTesting();
};

#pragma once

#include "process/RunInterrupt.h"
#include "process/SignalWatcher.h"

#include <atomic>

// The process's one signal watcher for a test executable that sends itself
// signals: made first thing in main, as the programs make theirs. Each test
// hands the signals to an interrupt of its own, so that a signal of an
// earlier test is no first signal of a later one.
class TestSignals {
  public:
    static void install() {
        static SignalWatcher watcher;
        watcher.start([](int signal) {
            if (RunInterrupt* interrupt = current().load())
                interrupt->signalArrived(signal);
        });
    }
    // The interrupt that takes the signals from now on; nullptr: none does.
    static void handTo(RunInterrupt* interrupt) { current() = interrupt; }

  private:
    static std::atomic<RunInterrupt*>& current() {
        static std::atomic<RunInterrupt*> interrupt{nullptr};
        return interrupt;
    }
};

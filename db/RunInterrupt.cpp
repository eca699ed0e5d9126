/*
 * Holds the run's interrupt as one process-wide atomic signal number, 0 while none was asked for.
 * The first request sets it, and throwIfRunInterrupted turns it into RunInterrupted.
 * InterruptibleWait tells InterruptSignals when a wait begins and ends, for the whole of its
 * lifetime.
 */
#include "RunInterrupt.h"

#include "InterruptSignals.h"

#include <QByteArray>

#include <atomic>
#include <csignal>
#include <string>

namespace {
std::atomic<int> interruptSignal{0};
}

RunInterrupted::RunInterrupted(int signal)
    : std::runtime_error(std::string("interrupted by ") + signalName(signal)), signal_(signal) {}

void requestRunInterrupt(int signal) noexcept {
    int none = 0;
    // The swap happens only while the value is still 0, so after SIGINT and then SIGTERM the
    // recorded signal stays SIGINT.
    interruptSignal.compare_exchange_strong(none, signal);
}

int runInterruptSignal() noexcept {
    return interruptSignal.load();
}

void throwIfRunInterrupted() {
    if (const int signal = interruptSignal.load())
        throw RunInterrupted(signal);
}

void clearRunInterruptForTesting() noexcept {
    interruptSignal.store(0);
}

const char* signalName(int signal) noexcept {
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "signal";
    }
}

InterruptibleWait::InterruptibleWait() {
    InterruptSignals::enterWait();
}

InterruptibleWait::~InterruptibleWait() {
    InterruptSignals::leaveWait();
}

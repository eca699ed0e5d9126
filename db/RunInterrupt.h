#pragma once

#include <stdexcept>

// A request from outside (a signal) to end the run. The statement runner
// looks at it before every statement, so that a run ends between statements
// and never in the middle of one; the statement in flight is finished and
// committed or refused as usual.

// Where in a run a signal ended it.
enum class InterruptPoint {
    BetweenStatements, // after the statement in flight
    WhileWaiting,      // for an attach or for another run's hold
    SecondSignal,      // at once, whatever was in flight
};

class RunInterrupted : public std::runtime_error {
  public:
    explicit RunInterrupted(int signal);
    int signal() const { return signal_; }

  private:
    int signal_;
};

// Marks the run as interrupted by the given signal; safe from any thread.
// The first request wins.
void requestRunInterrupt(int signal) noexcept;
// The signal that interrupted the run, 0 when none did.
int runInterruptSignal() noexcept;
// Throws RunInterrupted when an interrupt was requested.
void throwIfRunInterrupted();
// Tests only.
void clearRunInterruptForTesting() noexcept;

// "SIGINT", "SIGTERM", "SIGHUP", else "signal" (the log line gives the number).
const char* signalName(int signal) noexcept;

// While one of these exists, the program only waits (for an attach or for
// another run's hold): a first signal then ends the program at once instead
// of waiting for the next statement, since nothing is in flight that could be
// left half done. See InterruptSignals.
class InterruptibleWait {
  public:
    InterruptibleWait();
    ~InterruptibleWait();
    InterruptibleWait(const InterruptibleWait&) = delete;
    InterruptibleWait& operator=(const InterruptibleWait&) = delete;
};

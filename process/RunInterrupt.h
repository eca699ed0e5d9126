#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>

// What SIGINT, SIGTERM and SIGHUP do to a run: the program's one watcher
// (SignalWatcher) hands every signal to one of these, made in main and given
// to the connection and the statement runner of the run.
//
// The first signal stops the run after the statement in flight, or does what
// else the program decides (onFirst: close the window, end a check command). A second
// signal, or a first one while the program only waits for an attach or for
// another run's hold (see InterruptibleWait), calls onEnd and ends the
// program at once with exit code 128 + the signal number.
//
// A run asked to stop (request) ends between statements and never in the
// middle of one: the statement runner asks before every statement, and the
// statement in flight is finished and committed or refused as usual.

// Where in a run a signal ended it.
enum class InterruptPoint {
    BetweenStatements, // after the statement in flight
    WhileWaiting,      // for an attach or for another run's hold
    SecondSignal,      // at once, whatever was in flight
    // While a box of an unattended run waits for a click: at once.
    WhileBoxNothingSent, // nothing was sent (before the run, or a run that sent nothing)
    WhileBoxAfterRun,    // the run that sent statements is over
};

class RunInterrupted : public std::runtime_error {
  public:
    explicit RunInterrupted(int signal);
    int signal() const { return signal_; }

  private:
    int signal_;
};

// "SIGINT", "SIGTERM", "SIGHUP", else "signal" (the log line gives the number).
const char* signalName(int signal) noexcept;
inline int exitCodeForSignal(int signal) {
    return 128 + signal;
}

class RunInterrupt {
  public:
    struct Handlers {
        // Whether the first signal asks the run to stop (request) before
        // onFirst is called. A wait that begins after it (the signal came
        // while the program was getting ready to attach or to take the hold)
        // then ends the program at once as well: otherwise the wait would run
        // its full length first.
        bool firstSignalStopsTheRun = false;
        std::function<void(int signal)> onFirst;
        // where: WhileWaiting or SecondSignal.
        std::function<void(int signal, InterruptPoint where)> onEnd;
    };

    // With no handlers a signal only counts (a later one is a second one).
    RunInterrupt() = default;
    explicit RunInterrupt(Handlers handlers);
    RunInterrupt(const RunInterrupt&) = delete;
    RunInterrupt& operator=(const RunInterrupt&) = delete;

    // One signal, as the watcher took it; may end the program.
    void signalArrived(int signal);

    // Asks the run to stop before its next statement; safe from any thread.
    // The first request wins.
    void request(int signal) noexcept;
    // The signal that asked the run to stop, 0 when none did.
    int requestedSignal() const noexcept;
    // Throws RunInterrupted when a stop was requested.
    void throwIfRequested() const;

    // What must still be done when the program ends at once (a second
    // signal, a signal while waiting), after onEnd and before the exit: the
    // update records its run as ended by a signal. Called on the watcher's
    // thread; it must bound its own time. Safe from any thread.
    void setLastWords(std::function<void()> lastWords);

    // Used by InterruptibleWait.
    void enterWait(InterruptPoint where = InterruptPoint::WhileWaiting);
    void leaveWait();

  private:
    [[noreturn]] void endNow(int signal, InterruptPoint where);

    Handlers handlers_;
    std::function<void()> lastWords_;
    std::mutex mutex_;
    int waiting_ = 0;
    InterruptPoint waitPoint_ = InterruptPoint::WhileWaiting;
    int firstSignal_ = 0;
    std::atomic<int> requested_{0};
};

// While one of these exists, the program only waits (for an attach, for
// another run's hold, or for a click on a box of an unattended run): a first
// signal then ends the program at once instead of waiting for the next
// statement, since nothing is in flight that could be left half done; where
// says which wait it was. Without an interrupt (nullptr) it does nothing.
class InterruptibleWait {
  public:
    explicit InterruptibleWait(RunInterrupt* interrupt,
                               InterruptPoint where = InterruptPoint::WhileWaiting);
    ~InterruptibleWait();
    InterruptibleWait(const InterruptibleWait&) = delete;
    InterruptibleWait& operator=(const InterruptibleWait&) = delete;

  private:
    RunInterrupt* interrupt_;
};

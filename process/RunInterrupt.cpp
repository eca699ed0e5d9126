/*
 * Decides on the watcher's thread what each signal does, holding mutex_ while it decides. A second
 * signal, or any signal while a wait is open, goes to endNow, which calls onEnd, then the last
 * words, then _exit. A first signal outside a wait is remembered, may set requested_ and is passed
 * to onFirst. The statement runner polls requested_ through throwIfRequested. InterruptibleWait
 * brackets waits with enterWait and leaveWait, which count nested waits.
 */
#include "process/RunInterrupt.h"

#include <csignal>
#include <string>

#include <unistd.h>

RunInterrupted::RunInterrupted(int signal)
    : std::runtime_error(std::string("interrupted by ") + signalName(signal)), signal_(signal) {}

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

RunInterrupt::RunInterrupt(Handlers handlers) : handlers_(std::move(handlers)) {}

void RunInterrupt::endNow(int signal, InterruptPoint where) {
    // The mutex stays locked: a thread leaving its wait now must not go on
    // to send anything while the program ends.
    if (handlers_.onEnd)
        handlers_.onEnd(signal, where);
    if (lastWords_)
        lastWords_();
    ::_exit(exitCodeForSignal(signal));
}

void RunInterrupt::setLastWords(std::function<void()> lastWords) {
    std::lock_guard lock(mutex_);
    lastWords_ = std::move(lastWords);
}

void RunInterrupt::signalArrived(int signal) {
    std::unique_lock lock(mutex_);
    if (firstSignal_ != 0)
        endNow(signal, InterruptPoint::SecondSignal);
    // endNow never returns, so the lines below run only for a first signal outside any wait.
    if (waiting_ > 0)
        endNow(signal, waitPoint_);
    firstSignal_ = signal;
    if (handlers_.firstSignalStopsTheRun)
        request(signal);
    const auto onFirst = handlers_.onFirst;
    // onFirst runs unlocked: std::mutex is not recursive, so if onFirst called setLastWords or
    // opened a wait while the lock was held, it would deadlock.
    lock.unlock();
    if (onFirst)
        onFirst(signal);
}

void RunInterrupt::request(int signal) noexcept {
    int none = 0;
    // Only a 0 is replaced: a SIGINT request followed by a SIGTERM request keeps SIGINT.
    requested_.compare_exchange_strong(none, signal);
}

int RunInterrupt::requestedSignal() const noexcept {
    return requested_.load();
}

void RunInterrupt::throwIfRequested() const {
    if (const int signal = requested_.load())
        throw RunInterrupted(signal);
}

void RunInterrupt::enterWait(InterruptPoint where) {
    std::unique_lock lock(mutex_);
    // A wait opened after a stopping first signal ends the program at once, instead of running its
    // full length first.
    if (firstSignal_ != 0 && handlers_.firstSignalStopsTheRun)
        endNow(firstSignal_, where);
    // The outermost wait names it: nothing waits inside a box but the box.
    if (waiting_ == 0)
        waitPoint_ = where;
    ++waiting_;
}

void RunInterrupt::leaveWait() {
    std::lock_guard lock(mutex_);
    --waiting_;
}

InterruptibleWait::InterruptibleWait(RunInterrupt* interrupt, InterruptPoint where)
    : interrupt_(interrupt) {
    if (interrupt_)
        interrupt_->enterWait(where);
}

InterruptibleWait::~InterruptibleWait() {
    if (interrupt_)
        interrupt_->leaveWait();
}

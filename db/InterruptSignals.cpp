#include "InterruptSignals.h"

#include <csignal>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace {

struct State {
    std::mutex mutex;
    InterruptSignals::Handlers handlers;
    int waiting = 0;
    int firstSignal = 0;
    bool installed = false;
};

State& state() {
    static State s;
    return s;
}

[[noreturn]] void endNow(State& s, int signal, InterruptPoint where) {
    // The mutex stays locked: a thread leaving its wait now must not go on
    // to send anything while the program ends.
    if (s.handlers.onEnd)
        s.handlers.onEnd(signal, where);
    ::_exit(InterruptSignals::exitCodeFor(signal));
}

void watch() {
    // sigwait() takes the signals off the thread's blocked set while it
    // waits; the name tells this thread apart in /proc.
    ::pthread_setname_np(::pthread_self(), InterruptSignals::WatcherThreadName);
    const sigset_t set = InterruptSignals::signalSet();
    State& s = state();
    for (;;) {
        int signal = 0;
        if (::sigwait(&set, &signal) != 0)
            continue;
        std::unique_lock lock(s.mutex);
        if (s.firstSignal != 0)
            endNow(s, signal, InterruptPoint::SecondSignal);
        if (s.waiting > 0)
            endNow(s, signal, InterruptPoint::WhileWaiting);
        s.firstSignal = signal;
        const auto onFirst = s.handlers.onFirst;
        lock.unlock();
        if (onFirst)
            onFirst(signal);
    }
}

} // namespace

void InterruptSignals::install(Handlers handlers) {
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.installed)
            return;
        s.installed = true;
        s.handlers = std::move(handlers);
    }
    const sigset_t set = InterruptSignals::signalSet();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // Lives until the program ends; nothing joins it.
    std::thread(watch).detach();
}

void InterruptSignals::enterWait() {
    State& s = state();
    std::unique_lock lock(s.mutex);
    if (s.firstSignal != 0 && s.handlers.firstSignalEndsLaterWaits)
        endNow(s, s.firstSignal, InterruptPoint::WhileWaiting);
    ++s.waiting;
}

void InterruptSignals::leaveWait() {
    std::lock_guard lock(state().mutex);
    --state().waiting;
}

void InterruptSignals::forgetSignalsForTesting() {
    std::lock_guard lock(state().mutex);
    state().firstSignal = 0;
}

sigset_t InterruptSignals::signalSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

#include "process/SignalWatcher.h"

#include "process/RunInterrupt.h"

#include <thread>

#include <pthread.h>

SignalWatcher::SignalWatcher() {
    const sigset_t set = signalSet();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // A reader that went away (a pipe to "head" or "true") makes a write
    // fail with EPIPE; it must not end the program and decide its exit code.
    std::signal(SIGPIPE, SIG_IGN);
}

void SignalWatcher::start(std::function<void(int signal)> onSignal) {
    // Lives until the program ends; nothing joins it.
    std::thread([onSignal = std::move(onSignal)] {
        // sigwait() takes the signals off the thread's blocked set while it
        // waits; the name tells this thread apart in /proc.
        ::pthread_setname_np(::pthread_self(), ThreadName);
        const sigset_t set = signalSet();
        for (;;) {
            int signal = 0;
            if (::sigwait(&set, &signal) == 0)
                onSignal(signal);
        }
    }).detach();
}

void SignalWatcher::start(RunInterrupt& interrupt) {
    start([&interrupt](int signal) { interrupt.signalArrived(signal); });
}

sigset_t SignalWatcher::signalSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

/*
 * Blocks the interrupt signals in the calling thread, so threads created after it inherit the
 * block, and runs a detached watcher thread that takes each of them with sigwait and queues it
 * onto the receiver's event loop.
 */
#include "FleetSignals.h"

#include "InterruptSignals.h"

#include <QMetaObject>
#include <QObject>

#include <csignal>
#include <thread>

#include <pthread.h>

void installFleetSignals() {
    const sigset_t set = InterruptSignals::signalSet();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void watchFleetSignals(QObject* receiver, std::function<void(int signal)> onSignal) {
    // Lives until the program ends; nothing joins it.
    std::thread([receiver, onSignal = std::move(onSignal)] {
        ::pthread_setname_np(::pthread_self(), "vlh-fleet-sig");
        const sigset_t set = InterruptSignals::signalSet();
        for (;;) {
            int signal = 0;
            // A nonzero result is an error with no signal taken, so the loop simply waits again.
            if (::sigwait(&set, &signal) != 0)
                continue;
            // Queued, so onSignal runs in the receiver's thread, not in the watcher.
            QMetaObject::invokeMethod(
                receiver, [onSignal, signal] { onSignal(signal); }, Qt::QueuedConnection);
        }
    }).detach();
}

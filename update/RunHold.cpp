#include "RunHold.h"

#include "Database.h"
#include "EngineError.h"

RunHold::RunHold(Database& runConnection) : lock_(runConnection) {}

void RunHold::begin() {
    running_ = true;
    heldThisRun_ = false;
    try {
        lock_.take();
        heldThisRun_ = true;
    } catch (const EngineError&) {
        // Not reachable, or the hold cannot be made: each statement tries
        // again before it is sent and is logged with the reason.
    }
}

void RunHold::end() noexcept {
    running_ = false;
    lock_.release();
}

void RunHold::beforeSending(const Database&) {
    if (!running_)
        return;
    lock_.take();
    heldThisRun_ = true;
}

#include "update/RunHold.h"

#include "db/Database.h"
#include "db/EngineError.h"
#include "update/RunRecord.h"

RunHold::RunHold(Database& runConnection, RunRecord* record)
    : lock_(runConnection), record_(record) {}

void RunHold::took() {
    heldThisRun_ = true;
    if (record_)
        record_->start(); // once per run
}

void RunHold::begin() {
    running_ = true;
    heldThisRun_ = false;
    try {
        lock_.take();
        took();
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
    took();
}

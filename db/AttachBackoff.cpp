/*
 * Records when the last attach timed out and refuses further attaches until quietSeconds have
 * passed. A successful attach clears the record; the clock can be injected.
 */
#include "db/AttachBackoff.h"

#include <ibase.h>

AttachBackoff::AttachBackoff(Clock clock, int quietSeconds)
    : clock_(std::move(clock)), quietSeconds_(quietSeconds) {}

QDateTime AttachBackoff::now() const {
    return clock_ ? clock_() : QDateTime::currentDateTimeUtc();
}

void AttachBackoff::checkMayAttach() const {
    if (!timedOutAt_)
        return;
    const qint64 since = timedOutAt_->secsTo(now());
    // With quietSeconds 30, a time-out 10 s ago throws and one 30 s ago allows the attach. A
    // negative interval, when the clock has gone back, also allows it rather than blocking
    // indefinitely.
    if (since < 0 || since >= quietSeconds_)
        return;
    throw EngineError(EngineError::engineCodeOf(isc_connect_reject), -923,
                      QStringLiteral("attach not attempted: the last attach timed out %1 s ago "
                                     "(no answer within %3 s); the next attempt comes %2 s "
                                     "after that")
                          .arg(since)
                          .arg(quietSeconds_)
                          .arg(waitedSeconds_),
                      isc_connect_reject);
}

void AttachBackoff::attachTimedOut(int waitedSeconds) {
    timedOutAt_ = now();
    waitedSeconds_ = waitedSeconds;
}

void AttachBackoff::attachSucceeded() {
    timedOutAt_.reset();
}

#pragma once

#include "db/EngineError.h"

#include <QDateTime>

#include <functional>
#include <optional>

// How often the program tries to attach to a server that does not answer.
//
// A server that takes the TCP connection and then stays silent keeps an
// attach waiting for the whole connect time-out. Since every statement of a
// run attaches again after a failure, a run against such a server would take
// the time-out once per statement. After an attach that timed out, no attach
// is tried for quietSeconds; the statements of that time fail at once with
// an error that says why. A server that refuses the connection (stopped,
// restarting) answers at once and is tried again by every statement.
class AttachBackoff {
  public:
    using Clock = std::function<QDateTime()>;
    static constexpr int DefaultQuietSeconds = 30;

    explicit AttachBackoff(Clock clock = {}, int quietSeconds = DefaultQuietSeconds);

    // Throws the error to log instead of attaching when an attach timed out
    // less than quietSeconds ago.
    void checkMayAttach() const;
    // waitedSeconds: how long the attach waited for an answer, for the error.
    void attachTimedOut(int waitedSeconds);
    void attachSucceeded();

  private:
    QDateTime now() const;

    Clock clock_;
    int quietSeconds_;
    std::optional<QDateTime> timedOutAt_;
    int waitedSeconds_ = 0;
};

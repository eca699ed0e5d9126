#pragma once

#include "db/RunLog.h"
#include "db/StatementRunner.h"
#include "update/OtherAttachmentsCheck.h"
#include "update/UpdateView.h"

// What every update procedure works with: the statement runner, the run log
// and the view that follows the run.
struct UpdateContext {
    StatementRunner& runner;
    const RunLog& log;
    UpdateView& view;
    // The run's look at who else is attached; none, and nothing asked,
    // where a procedure runs on its own.
    OtherAttachmentsCheck* otherAttachments = nullptr;

    void writeLog(const QString& message) const { log.write(message); }
    // Called where a run is about to send its first statement; throws
    // RunCancelled when the operator cancels there.
    void beforeFirstStatement() const {
        if (otherAttachments)
            otherAttachments->beforeFirstStatement();
    }
};

// The statements that fail from the moment it is made: a run's or a step's.
class FailureCount {
  public:
    explicit FailureCount(const StatementRunner& runner)
        : runner_(runner), atStart_(runner.failedStatements()) {}
    int sinceStart() const { return runner_.failedStatements() - atStart_; }

  private:
    const StatementRunner& runner_;
    int atStart_;
};

#pragma once

#include "db/Database.h"
#include "db/QueryCursor.h"
#include "db/StatementRunner.h"
#include "settings/ConnectionSettings.h"
#include "update/RunHold.h"
#include "update/RunRecord.h"

#include "update/UpdateView.h"

class RunInterrupt;
class RunLog;

// One operator's session with the hotel database: the connection, the
// statement runner every statement goes through and the query of the groups
// staying over New Year, for the life of the program. Its three runs show
// their progress on the view they are given: the main window, or nothing in
// automatic mode.
//
// Each run holds the database for its whole length (RunHold), so that no
// two runs, from this workstation or another, update it side by side. A run
// that finds it held sends nothing, writes who holds it to the log and ends
// with DatabaseHeldElsewhere. No statement is sent without the hold: when it
// cannot be taken at the start (the server is unreachable), every statement
// tries again before it is sent, and after a lost connection the hold is
// checked and, if the server ended it, taken anew. Its connection refuses a
// database of another SQL dialect than 1. Before a watched run's first
// statement the operator is shown who else is attached, and may cancel
// (OtherAttachmentsCheck). Each run that takes the hold is entered in the
// database's record of runs (RunRecord) before its first statement, and its
// end when it ends.
class UpdateSession {
  public:
    // connectionString: the settings' alias as resolved for Firebird.
    // interrupt: what stops the runs from outside (a signal), if anything.
    UpdateSession(const ConnectionSettings& settings, const QString& connectionString,
                  const RunLog& log, RunInterrupt* interrupt = nullptr);
    ~UpdateSession();
    UpdateSession(const UpdateSession&) = delete;
    UpdateSession& operator=(const UpdateSession&) = delete;

    // Attaches; false when that fails, for whatever reason. The session stays
    // usable: every statement then tries to attach again.
    bool connect();

    // Steps 1 to 8. An error from step 7 (the group query, a result that is
    // no number) leaves it. Each run throws DatabaseHeldElsewhere when another
    // run holds the database, and RunInterrupted when the program was asked
    // to stop.
    void runFullUpdate(UpdateView& view);
    // Step 7 alone, with its own start and end lines.
    void runStepSeven(UpdateView& view);
    // The stock items and banquets.
    void runStockUpdate(UpdateView& view);

    Database& database() { return database_; }
    const Database& database() const { return database_; }
    // Statements of all runs so far that the engine refused or that could
    // not be sent.
    int failedStatements() const { return runner_.failedStatements(); }
    // Statements of all runs so far that were logged to be sent.
    int sentStatements() const { return runner_.sentStatements(); }
    // The run log every run of the session writes.
    const RunLog& log() const { return log_; }

  private:
    // Runs work(context) under the hold. A run the operator cancels before
    // its first statement ends here with its log line.
    template <typename Work>
    void holdingTheDatabase(UpdateView& view, UpdateView::Run kind, Work&& work);

    const RunLog& log_;
    RunInterrupt* interrupt_;
    Database database_;
    RunRecord record_;
    RunHold hold_;
    StatementRunner runner_;
    QueryCursor groups_;
};

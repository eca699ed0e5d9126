#pragma once

#include "db/StatementGate.h"
#include "update/UpdateLock.h"

class Database;
class RunRecord;

// A run's hold on the database (UpdateLock), on the run's own connection, put
// in front of everything the run sends: no statement goes out, and the group
// query is not opened, without it. When the hold cannot be taken at the start
// (the server is unreachable), each statement tries again before it is sent;
// a connection found lost took the hold along, and the next statement takes
// it anew on the new attachment. Outside a run the gate lets everything
// through.
class RunHold : public StatementGate {
  public:
    // record, when given, gets the run's start as soon as the hold is had,
    // before the run's first statement.
    explicit RunHold(Database& runConnection, RunRecord* record = nullptr);

    // Starts a run and tries to take the hold. Throws UpdateLockedElsewhere
    // when another run keeps the database; a database that cannot be reached
    // is left to the statements.
    void begin();
    // Ends the run and the hold; never throws.
    void end() noexcept;
    // True once the hold was had in this run: a run that then meets another
    // holder had sent statements before it stopped.
    bool heldThisRun() const { return heldThisRun_; }

    void beforeSending(const Database& database) override;

  private:
    void took();

    UpdateLock lock_;
    RunRecord* record_;
    bool running_ = false;
    bool heldThisRun_ = false;
};

#pragma once

#include "ConnectionSettings.h"
#include "Database.h"
#include "QueryCursor.h"
#include "StatementRunner.h"

class RunLog;
class UpdateView;

// One operator's session with the hotel database: the connection, the
// statement runner every statement goes through and the query of the groups
// staying over New Year, for the life of the program. Its three runs show
// their progress on the view they are given: the main window, or nothing in
// automatic mode.
class UpdateSession {
  public:
    // connectionString: the settings' alias as resolved for Firebird.
    UpdateSession(const ConnectionSettings& settings, const QString& connectionString,
                  const RunLog& log);
    UpdateSession(const UpdateSession&) = delete;
    UpdateSession& operator=(const UpdateSession&) = delete;

    // Attaches; false when that fails, for whatever reason. The session stays
    // usable: every statement then tries to attach again.
    bool connect();

    // Steps 1 to 8. An error from step 7 (the group query, a result that is
    // no number) leaves it.
    void runFullUpdate(UpdateView& view);
    // Step 7 alone, with its own start and end lines.
    void runStepSeven(UpdateView& view);
    // The stock items and banquets.
    void runStockUpdate(UpdateView& view);

    Database& database() { return database_; }
    const Database& database() const { return database_; }

  private:
    const RunLog& log_;
    Database database_;
    StatementRunner runner_;
    QueryCursor groups_;
};

#pragma once

#include <QString>

#include <optional>

class Database;
class EngineError;
class RunLog;
class StatementGate;

// The only road by which SQL reaches the hotel database. Every statement is
// logged before it is sent and runs in a transaction of its own that is
// committed straight after it. Engine errors are logged and swallowed so that
// a run goes on with its next statement; any other error reaches the caller.
// A run interrupted from outside (the database's RunInterrupt) ends before
// the next statement with RunInterrupted: nothing is logged or sent for it. The gate, when given,
// is asked before each statement's line is written (see StatementGate).
class StatementRunner {
  public:
    static constexpr const char* ExecLabel = "EXEC SQL       | ";
    static constexpr const char* SelectLabel = "SELECT SQL     | ";
    static constexpr const char* ErrorLabel = "ENGINE ERROR   | ";

    StatementRunner(Database& database, const RunLog& log, StatementGate* gate = nullptr);

    // Sends a statement that returns no rows; false when the engine refused it.
    bool execute(const QString& sql);
    // The first field of the first row as text; "" for no row or null,
    // nothing when the engine reported an error (logged).
    std::optional<QString> selectValue(const QString& sql);

    // A statement that failed where no engine error reached the runner (a
    // query walked on its own cursor, an answer that is no number): the line
    // that says why, counted as a failed statement.
    void logFailure(const QString& line);

    // Throws RunInterrupted when the run was asked to stop.
    void throwIfInterrupted() const;

    Database& database() { return database_; }
    const RunLog& log() const { return log_; }

    // Statements refused by the engine (or not sent because the connection
    // failed) since the runner was made.
    int failedStatements() const { return failedStatements_; }
    // Statements logged to be sent since the runner was made, the failed
    // ones included.
    int sentStatements() const { return sentStatements_; }

  private:
    // Writes the statement's line once the gate lets it go ahead; false when
    // the gate refused it with an engine error (logged).
    bool announce(const char* label, const QString& sql);
    void logEngineError(const EngineError& error);

    Database& database_;
    const RunLog& log_;
    StatementGate* gate_;
    int failedStatements_ = 0;
    int sentStatements_ = 0;
};

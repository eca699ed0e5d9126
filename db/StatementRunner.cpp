/*
 * Sends SQL through one Database and logs each statement to a RunLog. Each call first checks for
 * an interrupt, then asks the gate, writes the statement's line, and runs the statement in its own
 * statement transaction, committed right after. An EngineError is logged under ErrorLabel and
 * counted as failed, and the call returns false or nullopt. Both counters start at zero and only
 * grow.
 */
#include "db/StatementRunner.h"

#include "db/Database.h"
#include "db/EngineError.h"
#include "db/FieldText.h"
#include "db/RunLog.h"
#include "db/Statement.h"
#include "db/StatementGate.h"
#include "process/RunInterrupt.h"

StatementRunner::StatementRunner(Database& database, const RunLog& log, StatementGate* gate)
    : database_(database), log_(log), gate_(gate) {}

void StatementRunner::logEngineError(const EngineError& error) {
    log_.write(QLatin1String(ErrorLabel) + error.logText());
    ++failedStatements_;
}

void StatementRunner::logFailure(const QString& line) {
    log_.write(line);
    ++failedStatements_;
}

void StatementRunner::throwIfInterrupted() const {
    if (const RunInterrupt* interrupt = database_.runInterrupt())
        interrupt->throwIfRequested();
}

bool StatementRunner::announce(const char* label, const QString& sql) {
    // This check comes before the gate and the log line, so an interrupted run writes nothing for
    // a statement it will not send.
    throwIfInterrupted();
    // The gate goes first: a refusal that stops the run leaves no line of a
    // statement that was never sent. An engine error is the statement's own
    // failure, logged after its line; one that says the connection is gone
    // makes the statement attach anew.
    try {
        if (gate_)
            database_.forgetIfLost([&] { gate_->beforeSending(database_); });
    } catch (const EngineError& error) {
        // A statement refused by the gate still gets its line and counts as sent, so the error
        // line that follows sits under the statement it belongs to.
        log_.write(QLatin1String(label) + sql);
        ++sentStatements_;
        logEngineError(error);
        return false;
    }
    log_.write(QLatin1String(label) + sql);
    ++sentStatements_;
    return true;
}

bool StatementRunner::execute(const QString& sql) {
    if (!announce(ExecLabel, sql))
        return false;
    try {
        database_.withAttachment([&] {
            fb::Transaction transaction = database_.startStatementTransaction();
            {
                // The statement is scoped so that it is destroyed before the transaction commits.
                fb::Statement statement(database_.attachment(), transaction.get(), sql);
                statement.execute();
            }
            transaction.commit();
        });
        return true;
    } catch (const EngineError& error) {
        logEngineError(error);
        return false;
    }
}

std::optional<QString> StatementRunner::selectValue(const QString& sql) {
    if (!announce(SelectLabel, sql))
        return std::nullopt;
    try {
        return database_.withAttachment([&] {
            fb::Transaction transaction = database_.startStatementTransaction();
            QString value;
            {
                fb::Statement statement(database_.attachment(), transaction.get(), sql);
                if (statement.returnsRows()) {
                    fb::Ref<Firebird::IResultSet> cursor = statement.openCursor();
                    fb::guarded([&] {
                        fb::Status status;
                        // Only the first row is fetched. With no row or no columns, value stays
                        // empty, which the caller gets as "".
                        if (cursor->fetchNext(&status, statement.row()) ==
                                Firebird::IStatus::RESULT_OK &&
                            statement.columnCount() > 0)
                            value = fieldText(database_.attachment(), transaction.get(),
                                              statement.outputMetadata(), 0, statement.row());
                        cursor->close(&status);
                        cursor.release();
                    });
                } else if (statement.executeWithOutput()) {
                    // A non-SELECT statement with outputs (EXECUTE PROCEDURE) has filled row, and
                    // its first column becomes the value.
                    value = fieldText(database_.attachment(), transaction.get(),
                                      statement.outputMetadata(), 0, statement.row());
                }
            }
            // A plain read is committed too, so each statement's transaction ends before the next
            // statement starts.
            transaction.commit();
            return value;
        });
    } catch (const EngineError& error) {
        logEngineError(error);
        return std::nullopt;
    }
}

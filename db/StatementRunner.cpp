#include "StatementRunner.h"

#include "Database.h"
#include "EngineError.h"
#include "FieldText.h"
#include "RunInterrupt.h"
#include "RunLog.h"
#include "Statement.h"

StatementRunner::StatementRunner(Database& database, const RunLog& log)
    : database_(database), log_(log) {}

void StatementRunner::logEngineError(const EngineError& error) {
    log_.write(QLatin1String(ErrorLabel) + error.logText());
    ++failedStatements_;
}

bool StatementRunner::announce(const char* label, const QString& sql) {
    throwIfRunInterrupted();
    // The guard goes first: a database that another run has taken ends the
    // run here, and the log must not show a statement that was never sent.
    // Any other refusal is the statement's own error, logged after it.
    try {
        database_.checkWorkGuard();
    } catch (const EngineError& error) {
        log_.write(QLatin1String(label) + sql);
        logEngineError(error);
        return false;
    }
    log_.write(QLatin1String(label) + sql);
    return true;
}

bool StatementRunner::execute(const QString& sql) {
    if (!announce(ExecLabel, sql))
        return false;
    try {
        database_.withAttachment([&] {
            fb::Transaction transaction = database_.startStatementTransaction();
            {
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
                        if (cursor->fetchNext(&status, statement.row()) ==
                                Firebird::IStatus::RESULT_OK &&
                            statement.columnCount() > 0)
                            value = fieldText(database_.attachment(), transaction.get(),
                                              statement.outputMetadata(), 0, statement.row());
                        cursor->close(&status);
                        cursor.release();
                    });
                } else if (statement.executeWithOutput()) {
                    value = fieldText(database_.attachment(), transaction.get(),
                                      statement.outputMetadata(), 0, statement.row());
                }
            }
            transaction.commit();
            return value;
        });
    } catch (const EngineError& error) {
        logEngineError(error);
        return std::nullopt;
    }
}

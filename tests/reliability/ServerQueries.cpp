/*
 * Gives tests three ways to ask the server things: valueThrough and execThrough each open their
 * own Database from the settings, while attachmentIdOf asks through the caller's already connected
 * Database.
 */
#include "ServerQueries.h"

#include "TestDatabase.h"
#include "db/Database.h"
#include "db/EngineError.h"
#include "db/FbApi.h"
#include "db/FieldText.h"
#include "db/RunLog.h"
#include "db/Statement.h"
#include "db/StatementRunner.h"

QString valueThrough(const ConnectionSettings& settings, const QString& logPath,
                     const QString& sql) {
    Database database(settings);
    const RunLog quiet(logPath);
    StatementRunner runner(database, quiet);
    // A query the engine refused comes back from selectValue as nullopt and is returned as
    // RefusedValue.
    return runner.selectValue(sql).value_or(RefusedValue);
}

QString execThrough(const ConnectionSettings& settings, const QString& sql) {
    try {
        Database database(settings);
        database.open();
        fb::Transaction t = database.startStatementTransaction();
        fb::Statement(database.attachment(), t.get(), sql).execute();
        // Commit is reached only when execute did not throw; success returns an empty string.
        t.commit();
        return {};
    } catch (const EngineError& error) {
        return error.message();
    }
}

std::optional<qint64> attachmentIdOf(Database& database) {
    // Without a connection no query is tried.
    if (!database.connected())
        return std::nullopt;
    try {
        return database.forgetIfLost([&]() -> std::optional<qint64> {
            fb::Transaction transaction = database.startReadTransaction();
            fb::Statement statement(database.attachment(), transaction.get(),
                                    QStringLiteral("select CURRENT_CONNECTION from RDB$DATABASE"));
            bool ok = false;
            // QList::value gives an empty string when no row or column came back, so toLongLong
            // sets ok to false and the result is nullopt.
            const qint64 id = fetchRowsAsText(statement, 1).value(0).value(0).toLongLong(&ok);
            return ok ? std::optional<qint64>(id) : std::nullopt;
        });
    } catch (const EngineError&) {
        return std::nullopt;
    }
}

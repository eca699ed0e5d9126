/*
 * Asks a Firebird server directly what it accepts and which engine version it runs.
 */
#include "db/ServerTraits.h"

#include "db/EngineError.h"
#include "db/ReadOnlyQueries.h"

bool refusesSuspendWithoutReturns(ReadOnlyQueries& queries) {
    try {
        queries.prepareOnly(QStringLiteral("execute block as begin suspend; end"));
        return false;
    } catch (const EngineError& error) {
        if (error.mentions(IscSuspendWithoutReturns))
            return true;
        throw;
    }
}

QString engineVersion(ReadOnlyQueries& queries) {
    return queries.value(
        QStringLiteral("select rdb$get_context('SYSTEM', 'ENGINE_VERSION') from rdb$database"));
}

int engineMajorVersion(const QString& version) {
    // Takes the text before the first dot, so "4.0.5" gives 4; empty or non-numeric text gives 0
    // through toInt.
    return version.section(QLatin1Char('.'), 0, 0).toInt();
}

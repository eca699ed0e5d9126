/*
 * Asks the server for the attached database's SQL dialect through getInfo, and refuses any dialect
 * but 1 with an EngineError that names it. open() calls requireDialectOne when the connection
 * accepts dialect 1 only.
 */
#include "db/DatabaseDialect.h"

#include "db/Database.h"
#include "db/EngineError.h"
#include "db/FbApi.h"

#include <ibase.h>

int databaseSqlDialect(Firebird::IAttachment* attachment) {
    return fb::guarded([&] {
        fb::Status status;
        const unsigned char items[] = {isc_info_db_sql_dialect, isc_info_end};
        unsigned char buffer[32] = {};
        attachment->getInfo(&status, sizeof items, items, sizeof buffer, buffer);
        // One clumplet: tag, 2-byte little-endian length, value.
        if (buffer[0] != isc_info_db_sql_dialect)
            return 1; // no answer: the oldest servers knew dialect 1 only
        // For a reply of the tag, the length bytes 1 and 0, then 3, the length is 1 and the
        // dialect is 3.
        const auto length = static_cast<short>(isc_portable_integer(buffer + 1, 2));
        return static_cast<int>(isc_portable_integer(buffer + 3, length));
    });
}

void requireDialectOne(Firebird::IAttachment* attachment) {
    const int dialect = databaseSqlDialect(attachment);
    if (dialect == Database::SqlDialect)
        return;
    // SQLCODE -901 and isc_inv_dialect_specified make this an ordinary engine error, and not a
    // lost connection, for callers.
    throw EngineError(
        EngineError::engineCodeOf(isc_inv_dialect_specified), -901,
        QStringLiteral("The database uses SQL dialect %1; this tool updates only databases of "
                       "SQL dialect 1, so nothing is sent to it")
            .arg(dialect),
        isc_inv_dialect_specified);
}

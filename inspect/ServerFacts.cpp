/*
 * Reads the database file, ODS, dialect, page size, allocated size, forced writes, engine version
 * and default character set in one query on MON$DATABASE.
 */
#include "inspect/ServerFacts.h"

#include "db/ReadOnlyQueries.h"

ServerFacts ServerFacts::read(ReadOnlyQueries& queries) {
    ServerFacts facts;
    const QStringList row =
        queries
            .rows(QStringLiteral("select MON$DATABASE_NAME, MON$ODS_MAJOR, MON$ODS_MINOR, "
                                 "MON$SQL_DIALECT, MON$PAGE_SIZE, MON$PAGES, MON$FORCED_WRITES, "
                                 "rdb$get_context('SYSTEM', 'ENGINE_VERSION'), "
                                 "(select trim(RDB$CHARACTER_SET_NAME) from RDB$DATABASE) "
                                 "from MON$DATABASE"))
            .value(0);
    // With no row, or a short one, every fact keeps its default.
    if (row.size() < 9)
        return facts;
    facts.databaseFile = row[0];
    facts.odsMajor = row[1].toInt();
    facts.odsMinor = row[2].toInt();
    facts.dialect = row[3].toInt();
    facts.pageSize = row[4].toInt();
    // For example, 1000 pages of 8192 bytes give 8192000. The page count is read as 64-bit before
    // the multiplication, so the product cannot overflow int.
    facts.fileSize = row[5].toLongLong() * facts.pageSize;
    facts.forcedWrites = row[6].toInt() != 0;
    facts.serverVersion = row[7];
    facts.characterSet = row[8].isNull() ? QStringLiteral("NONE") : row[8];
    return facts;
}

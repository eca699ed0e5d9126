/*
 * Lists the database's persistent user tables in name order and counts each one's rows.
 */
#include "inspect/TableCounts.h"

#include "db/ReadOnlyQueries.h"

QStringList userTables(ReadOnlyQueries& queries) {
    QStringList out;
    for (const QStringList& row : queries.rows(
             QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where "
                            "coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null and "
                            "coalesce(RDB$RELATION_TYPE, 0) = 0 order by 1")))
        out << row.value(0);
    return out;
}

QMap<QString, std::int64_t> rowCounts(ReadOnlyQueries& queries, const QStringList& tables) {
    QMap<QString, std::int64_t> counts;
    // One full count(*) statement per table; the map is keyed, and so sorted, by table name.
    for (const QString& table : tables)
        counts[table] = queries.number(QStringLiteral("select count(*) from ") + table);
    return counts;
}

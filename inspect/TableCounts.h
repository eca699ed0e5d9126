#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>

class ReadOnlyQueries;

// The database's own tables (no system tables, views or temporary tables),
// by name.
QStringList userTables(ReadOnlyQueries& queries);

// select count(*) of each table.
QMap<QString, std::int64_t> rowCounts(ReadOnlyQueries& queries, const QStringList& tables);

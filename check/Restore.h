#pragma once

#include "Finding.h"

#include <QMap>
#include <QString>

#include <cstdint>
#include <optional>

class Database;
class Progress;

struct RestoreOptions {
    QString file;   // the backup, as the server sees it
    QString target; // the new database, as the server sees it; empty: beside the backup
};

// One table's rows: as the restore said it restored them, and as counted in
// the restored database. Empty where that side does not know the table.
struct RestoredTable {
    std::optional<std::int64_t> restored;
    std::optional<std::int64_t> counted;
};

struct RestoreResult {
    QString file;   // the backup
    QString target; // the restored database
    bool restored = false;
    QString error; // why no database was restored (Czech, with the server's words)
    double seconds = 0;
    QMap<QString, RestoredTable> tables;
    Findings findings;
    // How to put the restored database in the place of the hotel database.
    QString placement;
};

// "<backup name without .fbk>-obnova.fdb" beside the backup.
QString defaultRestoreTarget(const QString& backupFile);

// Puts the rows the restore reported of each table beside the rows the
// restored database holds. A table whose two differ, or that only one side
// knows, is a "row_counts" finding. A backup holds no counts of its own: what
// the restore says it restored is all there is to check against.
void compareRestoredRows(const QMap<QString, std::int64_t>& reported,
                         const QMap<QString, std::int64_t>& counted, RestoreResult& result);

// Restores the backup into a new database on the hotel database's server
// (the embedded engine for a file of this computer), never over a file or
// database that is there, and counts what it restored. Without a restored
// database nothing stays behind on this computer; on a server a file that
// cannot be dropped is named in the error. The hotel database itself is not
// opened: its connection gives the server, the user and the password.
RestoreResult runRestore(const Database& database, const RestoreOptions& options,
                         Progress& progress);

#pragma once

#include "inspect/DatabaseIdentity.h"
#include "inspect/Finding.h"

#include <QMap>
#include <QString>

#include <cstdint>
#include <optional>

class Database;
class Progress;

// The check program's option of a restore that asks for the deployment
// commands of another database than the backup's own; the restore's message
// names it when it withholds them.
inline constexpr char OtherDatabaseOption[] = "--other-database";

struct RestoreOptions {
    QString file;   // the backup, as the server sees it
    QString target; // the new database, as the server sees it; empty: beside the backup
    // Deployment commands for the connection's database even when the
    // backup is not shown to be of it.
    bool otherDatabase = false;
};

// One table's rows: as the restore said it restored them, and as counted in
// the restored database. Empty where that side does not know the table.
struct RestoredTable {
    std::optional<std::int64_t> restored;
    std::optional<std::int64_t> counted;
};

// What the restored database was compared with.
enum class RestoreCheck {
    // The counts this program's backup wrote beside the backup file: every
    // table's rows and the objects restored last, as backed up.
    BackupCounts,
    // A backup without them (gbak -b, or one whose counts this computer
    // cannot see): the rows the restore said it restored, and the objects
    // the update needs.
    RestoreOutput,
};

struct RestoreResult {
    QString file;   // the backup
    QString target; // the restored database
    // The restore reached its end and the restored database passed every
    // check; only then is there a database to put in place.
    bool restored = false;
    // Why there is no restored database to use (Czech, with the server's
    // words last, on one line).
    QString error;
    double seconds = 0;
    RestoreCheck check = RestoreCheck::RestoreOutput;
    QString countsFile; // the backup's counts, when check is BackupCounts
    QMap<QString, RestoredTable> tables;
    // What did not match, when the restore reached its end: why error.
    Findings findings;
    // Files this run may have left on the server, to delete by hand.
    QStringList leftBehind;
    // How to put the restored database in the place of the hotel database.
    QString placement;
    // Why there is no placement although the restore passed (Czech): the
    // backup is of another database than the connection's, or cannot be
    // shown to be of it.
    QString placementWithheld;
    // The database the backup was taken of, from its counts; and the
    // connection's database now, when it could be opened.
    std::optional<DatabaseIdentity> source;
    std::optional<DatabaseIdentity> database;
};

// "<backup name without .fbk>-obnova.fdb" in the database's folder, so that
// putting it in place is a rename on one file system; beside the backup
// when the database is known by an alias only (databaseFile empty or a
// bare name).
QString defaultRestoreTarget(const QString& backupFile, const QString& databaseFile = {});

// Puts the rows the restore reported of each table beside the rows the
// restored database holds. A table whose two differ, or that only one side
// knows, is a "row_counts" finding. A backup holds no counts of its own: what
// the restore says it restored is all there is to check against.
void compareRestoredRows(const QMap<QString, std::int64_t>& reported,
                         const QMap<QString, std::int64_t>& counted, RestoreResult& result);

// Restores the backup into a new database on the hotel database's server
// (the embedded engine for a file of this computer), never over a file or
// database that is there, and proves it whole: the restore reached its end
// without an error or a question for another volume, and the restored
// database holds every table's rows and the objects that the backup's
// counts (or, without them, the restore and the update's required objects)
// say. A restore that fails any of it leaves no database behind on this
// computer, and drops it on a server or names it there for deletion. The
// hotel database itself is not opened: its connection gives the server,
// the user and the password.
RestoreResult runRestore(const Database& database, const RestoreOptions& options,
                         Progress& progress);

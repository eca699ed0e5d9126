#pragma once

#include "inspect/DatabaseIdentity.h"
#include "inspect/Finding.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class Database;
class Progress;

struct BackupOptions {
    QString file; // as the server sees it; empty: beside the database
    bool check = false;
};

struct BackupResult {
    QString database; // the file as the server names it
    QString file;     // the backup file
    bool written = false;
    QString error; // why no backup was written (Czech, with the server's words)
    // No backup was taken because a run of the update holds the database.
    bool heldByUpdate = false;
    std::int64_t size = 0;
    QString sha256;          // of the backup as written, where this computer sees it
    DatabaseIdentity source; // the database backed up
    double seconds = 0;
    // The rows the backup wrote of each table, as its verbose output said.
    QMap<QString, std::int64_t> rowsWritten;
    // --check
    bool checked = false;
    double checkSeconds = 0;
    int tablesCompared = 0;
    QStringList changedDuringBackup; // tables whose row count changed while it ran
    Findings findings;
    // The counts written beside the backup for its restore (BackupCounts),
    // or why there are none.
    QString countsFile;
    QString countsMissing;
    // Files this run may have left on the server, to delete by hand; an
    // unchecked backup among them is named as such in the message.
    QStringList leftBehind;
};

// A table's rows in the database, counted in read-only snapshots of their
// own before the backup and after it, and the rows the backup wrote of it
// (its verbose output says so per table, in its own snapshot taken in
// between). A table the hotel writes meanwhile may differ from either count,
// even when the two are equal (as many rows added as deleted).
struct RowsAroundBackup {
    std::int64_t before = 0;
    std::int64_t after = 0;
    std::optional<std::int64_t> backedUp;
};

// Compares the restored database's row counts with the database's. Where
// the backup said how many rows of a table it wrote, the restored table
// must hold exactly those; otherwise a table whose count did not change
// during the backup must have that count, and one that changed a count
// between its two. A table whose counts differ is listed in
// changedDuringBackup. Every other count, and a table missing from the
// restored database, is a "row_counts" finding.
void compareRowCounts(const QMap<QString, RowsAroundBackup>& database,
                      const QMap<QString, std::int64_t>& restored, BackupResult& result);

// How many names --check tries for the scratch database of its restore,
// beside the backup: "<backup>-kontrola-<process id>.fdb", then "...-2.fdb"
// and on. The last is left to the restore, which refuses a file that is there.
constexpr int ScratchNameTries = 10;

// "<database name>-YYYYMMDD-HHMMSS-mmm-<process id>.fbk" in the database's
// folder: two backups of one second differ by the millisecond and, started
// by two programs, by the process.
QString defaultBackupFile(const QString& databaseFile, const QDateTime& when);

// Writes the backup through the server's service manager. Without a written
// backup nothing stays behind: a file begun is removed. Throws EngineError
// only when the database itself cannot be reached.
BackupResult runBackup(Database& database, const BackupOptions& options, Progress& progress);

#pragma once

#include "backup/PartialFiles.h"

#include <QMap>
#include <QString>

#include <cstdint>
#include <optional>

class Database;
class Progress;

// The new database a restore makes from a backup, on the server of the hotel
// database (the embedded engine for a file of this computer). The restore
// refuses a file that is already there, so what is at the name is this run's
// only when the restore says it has created it, or when the name was free
// before the restore and is taken after it failed (a create cut short by a
// full disk leaves its file without a word). Anything else there is someone
// else's and is never dropped or deleted.
class RestoreTarget {
  public:
    // what names the database in the sentence that asks for a half-made file
    // to be deleted by hand ("zkušební databáze").
    RestoreTarget(QString file, const Database& original, QString what);
    RestoreTarget(const RestoreTarget&) = delete;
    RestoreTarget& operator=(const RestoreTarget&) = delete;

    const QString& file() const { return file_; }
    bool local() const { return local_; }
    // The target's connection string, on the same server as the original.
    QString connectionString() const;
    // Whether nothing was at the name when this object was made.
    bool freeBefore() const { return freeBefore_; }

    // A name that was free is this run's from the moment the restore starts:
    // the file appears before the restore says it has made the database, and
    // a signal in between must remove it too (or, on a server, name it).
    void restoreStarting();
    void created();
    // The restore has ended well: the database is whole, and a signal no
    // longer removes it.
    void finished() { removedOnInterrupt_.reset(); }
    // After a failed restore: what it left that is this run's goes. A drop on
    // a server destroys a database for good, so there only a database the
    // restore said it created is dropped; a file on a server that cannot be
    // dropped (half made, it is no database) the program cannot delete from
    // here. Returns the sentence for the report that names a file left
    // behind to delete by hand, or nothing.
    QString removeAfterFailure() const;

  private:
    bool there() const;
    bool ours() const { return saidCreated_ || (freeBefore_ && there()); }
    bool droppedOnServer() const;

    const Database& original_;
    QString file_;
    QString what_;
    bool local_;
    bool freeBefore_ = false;
    bool saidCreated_ = false;
    std::optional<RemovedOnInterrupt> removedOnInterrupt_;
};

// The rows a restore says it restored of each table, read from its verbose
// lines as the service hands them, each with the table whose data the
// restore is at. A table the restore makes gets 0 until a line says more: a
// table without rows gets no line of data.
class RestoredRowsReader {
  public:
    void read(const QString& table, const QString& line);
    const QMap<QString, std::int64_t>& rows() const { return rows_; }

  private:
    QMap<QString, std::int64_t> rows_;
};

// Restores backupFile (a path on the server's computer) into target through
// the service manager of the original's server, under a progress display
// ("Obnova"; tableCount < 0 when not known). Returns the rows the restore
// said it restored of each table it made, 0 for a table it made but put no
// rows in. Throws EngineError when the restore fails.
QMap<QString, std::int64_t> restoreBackup(const Database& original, const QString& backupFile,
                                          RestoreTarget& target, Progress& progress,
                                          int tableCount);

// A backup file's name without its ".fbk", as the names of the databases
// restored from it begin.
QString withoutBackupSuffix(const QString& backupFile);

// Every table of the database and its rows, in one read-only snapshot.
QMap<QString, std::int64_t> countEveryTable(Database& database);

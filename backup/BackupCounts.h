#pragma once

#include "inspect/DatabaseIdentity.h"

#include <QMap>
#include <QString>

#include <cstdint>
#include <optional>

class ReadOnlyQueries;

// What a backup made by this program holds, written down beside it when it
// is made, so that a restore can be compared with the database that was
// backed up rather than only with what the restore itself says: every
// table's rows as the backup wrote them, and how many of the objects a
// backup restores last (indices, triggers, procedures, generators, grants to
// roles) the database had. A file of its own beside the backup: the backup
// file is the server's format, and a table of the tool's in the hotel
// database would change the hotel for a record that belongs to one file.
//
// It also names what it belongs to, so that a restore can tell a backup that
// changed since (a flipped bit, a file copied short) from the one that was
// made, and a backup of another hotel from this hotel's: the backup file's
// name, size and SHA-256, and the backed-up database's identity.
struct BackupCounts {
    QString database; // the backed-up database as its server names it
    QString made;     // when, ISO 8601 of this computer's clock
    QMap<QString, std::int64_t> tables;
    QMap<QString, std::int64_t> objects;
    QString backupName; // the backup's file name, without its folder
    std::int64_t backupSize = 0;
    QString backupSha256;    // lower-case hexadecimal
    DatabaseIdentity source; // the database the backup was taken of
};

// A file's size and SHA-256, read to its end.
struct FileDigest {
    std::int64_t size = 0;
    QString sha256; // lower-case hexadecimal
};
// The digest of the file at path, or why it cannot be read (Czech).
std::optional<FileDigest> digestOf(const QString& path, QString* error);

// "<backup>.pocty", beside the backup.
QString backupCountsFile(const QString& backupFile);

// The objects of the database, counted by kind ("indices", "triggers", ...).
QMap<QString, std::int64_t> countObjects(ReadOnlyQueries& queries);

// Writes the counts as JSON, never over a file that is there nor through a
// symbolic link, with at most the permissions mode (those of the backed-up
// database's file). An error (Czech), or nothing.
QString writeBackupCounts(const QString& file, const BackupCounts& counts, unsigned mode = 0600);

// The counts in file; empty when there is no such file. error (Czech) is
// set when the file is there but cannot be read or is not such a record: it
// is read only when it is a regular file (not a link, a device or a FIFO,
// which is never waited on) of at most MaxCountsFileSize bytes, and every
// number in it must be a whole number.
constexpr qint64 MaxCountsFileSize = 4 * 1024 * 1024;
std::optional<BackupCounts> readBackupCounts(const QString& file, QString* error);

// The Czech name of an object kind of countObjects, for the report.
QString objectKindName(const QString& kind);

#pragma once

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
struct BackupCounts {
    QString database; // the backed-up database as its server names it
    QString made;     // when, ISO 8601 of this computer's clock
    QMap<QString, std::int64_t> tables;
    QMap<QString, std::int64_t> objects;
};

// "<backup>.pocty", beside the backup.
QString backupCountsFile(const QString& backupFile);

// The objects of the database, counted by kind ("indices", "triggers", ...).
QMap<QString, std::int64_t> countObjects(ReadOnlyQueries& queries);

// Writes the counts as JSON, never over a file that is there. An error
// (Czech), or nothing.
QString writeBackupCounts(const QString& file, const BackupCounts& counts);

// The counts in file; empty when there is no such file. error (Czech) is
// set when the file is there but cannot be read or is not such a record.
std::optional<BackupCounts> readBackupCounts(const QString& file, QString* error);

// The Czech name of an object kind of countObjects, for the report.
QString objectKindName(const QString& kind);

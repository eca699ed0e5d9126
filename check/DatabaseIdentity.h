#pragma once

#include <firebird/Interface.h>

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>

// Which database an attachment is on, as its server reports it in one
// database information call: nothing is written and no transaction is
// started, so a read-only database, or one that another program holds, is
// read alike.
//
// Firebird 3 keeps no identifier of a database's own. What it does keep:
//  - the creation time in the header page (to a ten-thousandth of a second,
//    the server's clock): set when the database is created, and again when a
//    backup is restored, which makes a new database; a rename or a copy of
//    the file keeps it;
//  - the page size, likewise fixed at creation or restore;
//  - the file as the server names it: the full path and the server's host
//    name (the "site"), whatever alias the client used;
//  - the server's own id of the file (from the file system's device and
//    inode): another file put in place under the same name has another.
// Firebird 4 adds a GUID to the header page; it is read when the server has
// one and compared when both sides have it.
//
// Two hotels installed by copying one empty database file share creation
// time and page size: those tell apart databases of different lineage, not
// two copies of one file. What tells such hotels apart is the file itself
// (site and path), which a move changes. Hence:
//  - sameLineage: the data descends from the same created or restored
//    database (creation time, page size, GUID when both have one);
//  - sameFile: it is still the very file an earlier look saw: same lineage,
//    same site and path, same file id. A restored backup put in place, or a
//    copy moved over the name, is another file; so is, after a server's
//    restart, a file whose file system got another device number (rare:
//    then "another database" is the safe mistake).
// Whether a backup is this hotel's is a question of the file (site and
// path): the same path with another lineage is this hotel's database
// replaced since the backup, by a restore put in place. Whether a database
// is still the one an earlier phase worked on is sameFile, with a next
// transaction not lower than that phase saw.
struct DatabaseIdentity {
    QString site;        // the server's host name
    QString file;        // the database file's full path on that server
    QString fileId;      // the server's id of the file; empty when not told
    QString created;     // "YYYY-MM-DDTHH:MM:SS.ffff", the server's clock
    int pageSize = 0;    // bytes
    QString guid;        // "{…}" on Firebird 4 and later; empty on Firebird 3
    // Not identity: how far the database has come. A file whose next
    // transaction is lower than an earlier look's is an older copy put back.
    std::int64_t nextTransaction = 0;

    bool isEmpty() const { return file.isEmpty() && created.isEmpty(); }

    bool sameLineage(const DatabaseIdentity& other) const;
    bool sameFile(const DatabaseIdentity& other) const;
    // The same as sameFile: how far the database has come is not compared.
    bool operator==(const DatabaseIdentity& other) const { return sameFile(other); }

    // "site:file", the way Firebird writes a database on another host.
    QString where() const;

    // A JSON object with every field, and back. fromJson gives nothing for
    // an object without file, creation time and page size, or with a field
    // of another type.
    QJsonObject toJson() const;
    static std::optional<DatabaseIdentity> fromJson(const QJsonObject& json);
    // One line of stable text (for logs and state files), and back:
    // "created=… page_size=… guid=… file_id=… next_transaction=… site=… file=…",
    // the file last because a path may hold spaces.
    QString toText() const;
    static std::optional<DatabaseIdentity> fromText(const QString& text);
};

// Asks the attachment's server; throws EngineError.
DatabaseIdentity readDatabaseIdentity(Firebird::IAttachment* attachment);

// What differs between two identities, in Czech words for a message
// ("čas vytvoření", "soubor", ...), joined with commas; empty when none of
// the identity's fields differs.
QString identityDifference(const DatabaseIdentity& a, const DatabaseIdentity& b);

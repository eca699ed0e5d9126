#include "backup/Restore.h"

#include "backup/BackupCounts.h"
#include "backup/FilePaths.h"
#include "backup/Progress.h"
#include "backup/RestorePlacement.h"
#include "backup/RestoreService.h"
#include "backup/ServiceManager.h"
#include "backup/ServiceOutput.h"
#include "db/Database.h"
#include "db/EngineError.h"
#include "db/OtherAttachments.h"
#include "db/ReadOnlyQueries.h"
#include "inspect/RequiredObjects.h"
#include "inspect/TableCounts.h"
#include "text/CzechText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSysInfo>

namespace {

Finding rowCountFinding(const QString& table, const RestoredTable& rows) {
    if (!rows.counted)
        return {QStringLiteral("row_counts"),
                QStringLiteral("%1: obnova zapsala %2, v obnovené databázi tabulka chybí")
                    .arg(table)
                    .arg(czechRows(*rows.restored))};
    if (!rows.restored)
        return {QStringLiteral("row_counts"),
                QStringLiteral("%1: obnova o tabulce nic neuvedla, v obnovené databázi %2 %3")
                    .arg(table,
                         czechPlural(*rows.counted, QStringLiteral("je"), QStringLiteral("jsou"),
                                     QStringLiteral("je")),
                         czechRows(*rows.counted))};
    return {QStringLiteral("row_counts"),
            QStringLiteral("%1: obnova zapsala %2, v obnovené databázi je %3")
                .arg(table)
                .arg(czechRows(*rows.restored))
                .arg(*rows.counted)};
}

// The restore refuses a database that is there already ("database ...
// already exists"), and its create refuses any other file ("File exists" on
// Linux, "The file exists." on Windows): what is there then is no file of
// this run's, whatever the look before the restore found. A server cannot
// tell a file too short for a database from no file at all before it tries.
bool refusedAsExisting(const EngineError& error) {
    return error.message().contains(QLatin1String("already exists")) ||
           error.message().contains(QLatin1String("file exists"), Qt::CaseInsensitive);
}

// What can be known of the target before the restore, on this computer:
// the backup is there, the target is not (not even a link to nowhere), its
// folder is. An error, or nothing.
QString localTargetError(const RestoreResult& result) {
    if (!QFileInfo(result.file).isFile())
        return QStringLiteral("Záloha %1 neexistuje.").arg(result.file);
    if (const QString link = linkRefusal(result.target); !link.isEmpty())
        return QStringLiteral("Zálohu nelze obnovit: ") + link;
    const QFileInfo target(result.target);
    if (!QFileInfo(target.absolutePath()).isDir())
        return QStringLiteral("Zálohu nelze obnovit do %1: složka %2 neexistuje.")
            .arg(result.target, target.absolutePath());
    if (target.exists())
        return QStringLiteral("Soubor %1 již existuje; obnova jej nepřepíše.").arg(result.target);
    return {};
}

QString existingOnServer(const QString& target) {
    return QStringLiteral("Databáze %1 na serveru již existuje; obnova ji nepřepíše.").arg(target);
}

// What the checks read from the restored database, in one snapshot.
struct RestoredDatabase {
    QMap<QString, std::int64_t> rows;
    QMap<QString, std::int64_t> objects;
    QStringList missingRequired; // described in Czech
};

RestoredDatabase readRestored(Database& restored) {
    RestoredDatabase out;
    ReadOnlyQueries queries(restored);
    out.rows = rowCounts(queries, userTables(queries));
    out.objects = countObjects(queries);
    for (const RequiredObject& object : missingObjects(checkRequiredObjects(queries)))
        out.missingRequired << object.describedName();
    return out;
}

// The restored database against the counts its backup wrote beside it.
void compareWithBackupCounts(const BackupCounts& counts, const RestoredDatabase& found,
                             RestoreResult& result) {
    for (auto it = counts.tables.begin(); it != counts.tables.end(); ++it) {
        const std::int64_t got = found.rows.value(it.key(), -1);
        if (got < 0)
            result.findings << Finding{QStringLiteral("backup_counts"),
                                       QStringLiteral("%1: záloha zapsala %2, v obnovené "
                                                      "databázi tabulka chybí")
                                           .arg(it.key())
                                           .arg(czechRows(it.value()))};
        else if (got != it.value())
            result.findings << Finding{QStringLiteral("backup_counts"),
                                       QStringLiteral("%1: záloha zapsala %2, v obnovené "
                                                      "databázi je %3")
                                           .arg(it.key())
                                           .arg(czechRows(it.value()))
                                           .arg(got)};
    }
    for (auto it = found.rows.begin(); it != found.rows.end(); ++it)
        if (!counts.tables.contains(it.key()))
            result.findings << Finding{QStringLiteral("backup_counts"),
                                       QStringLiteral("%1: záloha tabulku neměla, v obnovené "
                                                      "databázi je")
                                           .arg(it.key())};
    for (auto it = counts.objects.begin(); it != counts.objects.end(); ++it) {
        const std::int64_t got = found.objects.value(it.key(), -1);
        if (got != it.value())
            result.findings << Finding{QStringLiteral("backup_counts"),
                                       QStringLiteral("%1: v zálohované databázi %2, v obnovené %3")
                                           .arg(objectKindName(it.key()))
                                           .arg(it.value())
                                           .arg(got)};
    }
}

// The restore did not bring the whole backup back: nothing of it may be
// used. The restored database goes (or is named for deletion), and the one
// message says so, Firebird's own words last.
enum class Blame { Backup, Counts };

void refuse(RestoreResult& result, const RestoreTarget& target, const QStringList& details,
            const QString& serverWords, Blame blame = Blame::Backup) {
    QString message =
        blame == Blame::Backup
            ? QStringLiteral("Záloha %1 je neúplná nebo poškozená a nesmí se použít; "
                             "obnova ji celou nevrátila.")
                  .arg(result.file)
            // The backup is the one the counts were written for, byte for
            // byte, and the restore says it gave back every row it counted:
            // what does not fit is the record of counts.
            : QStringLiteral("Počty řádků %1 nesouhlasí s tím, co obnova vrátila, ačkoli záloha %2 "
                             "je beze změny (velikost i SHA-256 souhlasí) a obnova vrátila tolik "
                             "řádků, kolik uvedla: záznam počtů byl pozměněn nebo nepatří k této "
                             "záloze. Obnovenou databázi jím nelze ověřit a nesmí se použít.")
                  .arg(result.countsFile, result.file);
    if (details.isEmpty() && serverWords.trimmed().isEmpty())
        message += QStringLiteral(" Obnova nedošla do konce zálohy.");
    if (!details.isEmpty())
        message +=
            QStringLiteral(" Nesouhlasí: ") + details.join(QStringLiteral("; ")) + QLatin1Char('.');
    if (const QString left = target.removeAfterFailure(); !left.isEmpty()) {
        message += QLatin1Char(' ') + left;
        result.leftBehind << result.target;
    } else {
        message += QStringLiteral(" Nic z obnovy nezůstalo.");
    }
    if (!serverWords.trimmed().isEmpty())
        message += QStringLiteral(" Firebird: ") + serverWords.simplified();
    result.restored = false;
    result.error = message;
}

// The backup as it is now against what its counts say was written: the
// same size and SHA-256, or an error that says which side differs.
QString backupChangedError(const QString& backupFile, const QString& countsFile,
                           const BackupCounts& counts) {
    QString why;
    const std::optional<FileDigest> digest = digestOf(backupFile, &why);
    if (!digest)
        return why + QStringLiteral(" Bez ní ji počty %1 nemohou ověřit; obnova neproběhla.")
                         .arg(countsFile);
    if (digest->size == counts.backupSize && digest->sha256 == counts.backupSha256)
        return {};
    const QString sizes =
        digest->size == counts.backupSize
            ? QStringLiteral("stejně velká (%1 bajtů), ale má jiný otisk SHA-256").arg(digest->size)
            : QStringLiteral("má %1 bajtů místo %2").arg(digest->size).arg(counts.backupSize);
    // Under another name the counts may be another backup's, or this one's
    // renamed with it and changed since: the message says both.
    if (counts.backupName != QFileInfo(backupFile).fileName())
        return QStringLiteral("Záloha %1 nesouhlasí se svými počty %2: je %3. Počty byly zapsány "
                              "k záloze %4 (%5): jsou buď jiné zálohy, nebo se tato záloha od "
                              "zálohování změnila. Nesmí se použít; obnova neproběhla.")
            .arg(backupFile, countsFile, sizes, counts.backupName, counts.made);
    return QStringLiteral("Záloha %1 se od zálohování změnila: je %2, než zapsaly počty %3 "
                          "(zapsané %4). Je poškozená nebo přepsaná a nesmí se použít; obnova "
                          "neproběhla.")
        .arg(backupFile, sizes, countsFile, counts.made);
}

// The database's file as this program can name it for the server (a path
// of this computer made absolute, a server's absolute path), or nothing
// (an alias).
QString databaseFolderFile(const QString& connection) {
    const QString file = ServiceManager::fileOf(connection);
    QString ignored;
    if (!file.contains(QLatin1Char('/')) && !file.contains(QLatin1Char('\\')))
        return {};
    return pathForServer(connection, file, &ignored);
}

// On a server, why the restored file may not be put in place now: the
// server keeps serving a file that is attached while it is renamed, so a
// client still attached would go on working in the file kept aside (and
// write there only). Empty when nobody else is attached; the attachments,
// or that they cannot all be seen, otherwise.
QString othersOnTheOldFile(const Database& database) {
    Database hotel(database.settings(), database.connectionString());
    hotel.setConnectTimeoutSeconds(database.connectTimeoutSeconds());
    try {
        ReadOnlyQueries queries(hotel);
        QStringList others;
        for (const OtherAttachment& other : readOtherAttachments(queries))
            others << attachmentText(other);
        if (!seesAllAttachments(queries))
            others << attachmentsUnseenText(connectionUser(queries));
        if (others.isEmpty())
            return {};
        return QStringLiteral(
                   "K databázi jsou připojeni další (%1): server by po výměně souboru dál "
                   "obsluhoval starý soubor a jejich zápisy by šly jen do odloženého "
                   "souboru. Příkazy k nasazení proto nejsou vypsány; ukončete tyto "
                   "programy (nebo databázi vypněte: gfix -shut full -force 0) a "
                   "spusťte obnovu znovu.")
            .arg(others.join(QStringLiteral("; ")));
    } catch (const EngineError&) {
        return {}; // the file is gone: nobody is attached to it
    }
}

QString describedIdentity(const DatabaseIdentity& id) {
    return QStringLiteral("%1 (vytvořená %2)").arg(id.where(), id.created);
}

// The connection's database now, opened only for its identity (one
// information call); nothing when it cannot be opened, and why.
std::optional<DatabaseIdentity> connectionDatabase(const Database& database, QString* why) {
    Database hotel(database.settings(), database.connectionString());
    hotel.setConnectTimeoutSeconds(database.connectTimeoutSeconds());
    try {
        hotel.open();
        DatabaseIdentity id = readDatabaseIdentity(hotel.attachment());
        hotel.close();
        return id;
    } catch (const EngineError& error) {
        *why = error.message();
        return std::nullopt;
    }
}

// Why the backup cannot be shown to be of the connection's database, for a
// message (Czech); empty when it is of it. What tells two hotels apart is
// the file, as its server names it (host and path): hotels installed from
// one empty database file share creation time and page size. The same file
// created at another time is the hotel's database replaced since the backup
// (a restore put in place): still this hotel's, and note says so.
QString sourceMismatch(const std::optional<BackupCounts>& counts, const Database& database,
                       RestoreResult& result, QString* note) {
    if (!counts)
        return QStringLiteral("U zálohy nejsou počty uložené při zálohování tímto programem, "
                              "takže nelze poznat, ze které databáze je.");
    result.source = counts->source;
    QString why;
    result.database = connectionDatabase(database, &why);
    if (result.database) {
        if (counts->source.site == result.database->site &&
            counts->source.file == result.database->file) {
            if (!counts->source.sameLineage(*result.database))
                *note = QStringLiteral("Pozor: databáze %1 byla od zálohování vyměněna (dnes "
                                       "vytvořená %2, při zálohování %3), nejspíš dřívější "
                                       "obnovou.\n")
                            .arg(result.database->where(), result.database->created,
                                 counts->source.created);
            return {};
        }
        return QStringLiteral("Záloha je z databáze %1, program je připojen k databázi %2; "
                              "liší se: %3.")
            .arg(describedIdentity(counts->source), describedIdentity(*result.database),
                 identityDifference(counts->source, *result.database));
    }
    // The hotel's file is gone (the case a restore is most often for): the
    // backup is of it when it names the same file of this computer.
    const QString& connection = database.connectionString();
    if (ServiceManager::isLocal(connection)) {
        const QString file =
            QDir::cleanPath(QFileInfo(ServiceManager::fileOf(connection)).absoluteFilePath());
        if (!QFileInfo::exists(file) && file == counts->source.file &&
            counts->source.site == QSysInfo::machineHostName())
            return {};
    }
    return QStringLiteral("Databázi připojení nelze otevřít (%1), takže nelze ověřit, že záloha "
                          "z databáze %2 je z ní.")
        .arg(why, describedIdentity(counts->source));
}

} // namespace

QString defaultRestoreTarget(const QString& backupFile, const QString& databaseFile) {
    const auto folderLength = [](const QString& path) {
        return qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
    };
    QString name = withoutBackupSuffix(backupFile) + QStringLiteral("-obnova.fdb");
    const qsizetype databaseFolder = folderLength(databaseFile);
    if (databaseFolder == 0)
        return name;
    return databaseFile.left(databaseFolder) + name.mid(folderLength(name));
}

void compareRestoredRows(const QMap<QString, std::int64_t>& reported,
                         const QMap<QString, std::int64_t>& counted, RestoreResult& result) {
    for (auto it = reported.begin(); it != reported.end(); ++it)
        result.tables[it.key()].restored = it.value();
    for (auto it = counted.begin(); it != counted.end(); ++it)
        result.tables[it.key()].counted = it.value();
    for (auto it = result.tables.begin(); it != result.tables.end(); ++it)
        if (it->restored != it->counted)
            result.findings << rowCountFinding(it.key(), it.value());
}

RestoreResult runRestore(const Database& database, const RestoreOptions& options,
                         Progress& progress) {
    RestoreResult result;
    const QString& connection = database.connectionString();
    const bool local = ServiceManager::isLocal(connection);
    const bool filesHere = ServiceManager::filesAreHere(connection);
    {
        QString error;
        result.file = pathForServer(connection, options.file, &error);
        if (error.isEmpty())
            result.target = pathForServer(
                connection,
                options.target.isEmpty()
                    ? defaultRestoreTarget(result.file, databaseFolderFile(connection))
                    : options.target,
                &error);
        if (!error.isEmpty()) {
            result.file = options.file;
            result.target = options.target;
            result.error = QStringLiteral("Zálohu nelze obnovit: ") + error;
            return result;
        }
    }
    if (local)
        result.error = localTargetError(result);
    else if (filesHere)
        // A server of this computer: the server itself says whether the
        // target is there; a link there it would follow.
        if (const QString link = linkRefusal(result.target); !link.isEmpty())
            result.error = QStringLiteral("Zálohu nelze obnovit: ") + link;
    if (!result.error.isEmpty())
        return result;
    std::optional<BackupCounts> counts;
    if (filesHere) {
        QString countsError;
        counts = readBackupCounts(backupCountsFile(result.file), &countsError);
        if (!countsError.isEmpty()) {
            result.error = countsError;
            return result;
        }
        if (counts) {
            result.error = backupChangedError(result.file, backupCountsFile(result.file), *counts);
            if (!result.error.isEmpty())
                return result;
        }
    }
    // Read before the restore: the restored database may be put in place only
    // of the database its backup was taken of.
    QString sourceNote;
    const QString notThisDatabase = sourceMismatch(counts, database, result, &sourceNote);

    QElapsedTimer timer;
    timer.start();
    QMap<QString, std::int64_t> reported;
    std::optional<RestoreTarget> target;
    try {
        if (!local) {
            // Reached first, so that a server that cannot be reached is not
            // taken below for one that holds the target.
            ServiceManager reached(ServiceManager::addressFor(connection), database.settings(),
                                   database.connectTimeoutSeconds());
        }
        target.emplace(result.target, database, QStringLiteral("obnovená databáze"));
        if (!target->freeBefore()) {
            result.error = existingOnServer(result.target);
            return result;
        }
        reported = restoreBackup(database, result.file, *target, progress, -1);
    } catch (const DamagedBackupFile& error) {
        refuse(result, *target, {}, error.message());
        return result;
    } catch (const EngineError& error) {
        progress.end();
        if (!target) {
            result.error = QStringLiteral("Nelze se připojit ke správci služeb serveru (%1): %2")
                               .arg(ServiceManager::addressFor(connection), error.message());
            return result;
        }
        if (saysBackupIsDamaged(error.message())) {
            refuse(result, *target, {}, error.message());
            return result;
        }
        if (refusedAsExisting(error)) {
            result.error = local ? QStringLiteral("Soubor %1 již existuje; obnova jej nepřepíše.")
                                       .arg(result.target)
                                 : existingOnServer(result.target);
            return result;
        }
        result.error = QStringLiteral("Zálohu %1 nelze obnovit do %2: %3")
                           .arg(result.file, result.target, error.message());
        if (const QString left = target->removeAfterFailure(); !left.isEmpty()) {
            result.error += (result.error.endsWith(QLatin1Char('.')) ? QStringLiteral(" ")
                                                                     : QStringLiteral(". ")) +
                            left;
            result.leftBehind << result.target;
        }
        return result;
    }
    result.seconds = double(timer.elapsed()) / 1000.0;

    if (counts) {
        result.check = RestoreCheck::BackupCounts;
        result.countsFile = backupCountsFile(result.file);
    }
    QString unreadable;
    try {
        Database restored(database.settings(), target->connectionString());
        const RestoredDatabase found = readRestored(restored);
        compareRestoredRows(reported, found.rows, result);
        if (counts)
            compareWithBackupCounts(*counts, found, result);
        else
            for (const QString& missing : found.missingRequired)
                result.findings << Finding{QStringLiteral("missing"),
                                           QStringLiteral("Chybí ") + missing};
    } catch (const EngineError& error) {
        unreadable = error.message();
    }
    if (!unreadable.isEmpty() || !result.findings.isEmpty()) {
        QStringList details;
        for (const Finding& f : result.findings)
            details << f.detail;
        if (!unreadable.isEmpty())
            details << QStringLiteral("obnovenou databázi nelze přečíst: ") + unreadable;
        // Only the counts file disagrees, with a backup that its size and
        // SHA-256 prove unchanged and a restore that gave back what it said.
        bool onlyCounts = counts && unreadable.isEmpty();
        for (const Finding& f : result.findings)
            onlyCounts = onlyCounts && f.check == QLatin1String("backup_counts");
        refuse(result, *target, details, {}, onlyCounts ? Blame::Counts : Blame::Backup);
        return result;
    }
    target->finished();
    result.restored = true;
    if (!notThisDatabase.isEmpty() && !options.otherDatabase) {
        result.placementWithheld =
            notThisDatabase +
            QStringLiteral(" Příkazy k nasazení proto nejsou vypsány; má-li obnovená databáze "
                           "přesto nahradit databázi připojení, spusťte obnovu znovu s "
                           "přepínačem %1.")
                .arg(QLatin1String(OtherDatabaseOption));
        return result;
    }
    if (!local) {
        result.placementWithheld = othersOnTheOldFile(database);
        if (!result.placementWithheld.isEmpty())
            return result;
    }
    // Where this computer sees the server's files, the kept-aside name is
    // one no earlier restore took.
    result.placement = placementInstructions(
        database.settings().alias, connection, result.target,
        !local || QFileInfo::exists(ServiceManager::fileOf(connection)),
        [filesHere](const QString& name) { return filesHere && QFileInfo::exists(name); });
    result.placement.prepend(sourceNote);
    return result;
}

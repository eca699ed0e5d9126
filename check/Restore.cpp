/*
 * Restores a backup file into a new database and keeps the result only if it matches what the
 * backup held. runRestore resolves paths, checks a local target, and reads the backup's counts
 * file where the files are visible here. It then reaches the server, makes sure the target is
 * free, and runs the restore, collecting the rows it reports per table. Afterwards it opens the
 * restored database, compares its rows with the restore's figures and with the backup counts, or
 * with the required objects when there are no counts. Any mismatch or read error goes through
 * refuse, which removes the target or names it as left behind; success marks the target finished
 * and builds placement instructions.
 */
#include "Restore.h"

#include "BackupCounts.h"
#include "CzechText.h"
#include "Database.h"
#include "EngineError.h"
#include "Progress.h"
#include "ReadOnlyQueries.h"
#include "RequiredObjects.h"
#include "RestorePlacement.h"
#include "RestoreService.h"
#include "ServiceManager.h"
#include "ServiceOutput.h"
#include "TableCounts.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace {

// Used only for tables whose two sides differ, and chooses the wording: the table is absent from
// the restored database, the restore said nothing about it, or both exist with different numbers.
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
    // The first match is case-sensitive; the second ignores case, so it matches both "File exists"
    // and "The file exists.".
    return error.message().contains(QLatin1String("already exists")) ||
           error.message().contains(QLatin1String("file exists"), Qt::CaseInsensitive);
}

// What can be known of the target before the restore, on this computer:
// the backup is there, the target is not, its folder is. An error, or
// nothing.
QString localTargetError(const RestoreResult& result) {
    // The checks run in order and the first failure wins: the backup is not a file, the target's
    // folder is missing, or the target already exists. An empty string means the restore may go
    // ahead.
    if (!QFileInfo(result.file).isFile())
        return QStringLiteral("Záloha %1 neexistuje.").arg(result.file);
    const QFileInfo target(result.target);
    if (!QFileInfo(target.absolutePath()).isDir())
        return QStringLiteral("Zálohu nelze obnovit do %1: složka %2 neexistuje.")
            .arg(result.target, target.absolutePath());
    if (target.exists())
        return QStringLiteral("Soubor %1 již existuje; obnova jej nepřepíše.").arg(result.target);
    return {};
}

// Worded for the server side, used when the server reports the target exists or the target is not
// free before the restore.
QString existingOnServer(const QString& target) {
    return QStringLiteral("Databáze %1 na serveru již existuje; obnova ji nepřepíše.").arg(target);
}

// What the checks read from the restored database, in one snapshot.
struct RestoredDatabase {
    // Row counts keyed by table name.
    QMap<QString, std::int64_t> rows;
    // Counts keyed by object kind, compared against the same keys in the backup counts.
    QMap<QString, std::int64_t> objects;
    QStringList missingRequired; // described in Czech
};

// The rows, the object counts and the missing required objects are all read through the same
// ReadOnlyQueries.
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
        // -1 marks a table absent from the restored database, since no real row count is negative.
        // For example, with 120 rows in the backup and 118 restored, the finding reads "záloha
        // zapsala 120 …, v obnovené databázi je 118".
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
    // The reverse direction: a table that is in the restored database but not in the backup counts
    // is also a finding.
    for (auto it = found.rows.begin(); it != found.rows.end(); ++it)
        if (!counts.tables.contains(it.key()))
            result.findings << Finding{QStringLiteral("backup_counts"),
                                       QStringLiteral("%1: záloha tabulku neměla, v obnovené "
                                                      "databázi je")
                                           .arg(it.key())};
    for (auto it = counts.objects.begin(); it != counts.objects.end(); ++it) {
        // A kind missing from the restored counts compares as -1, so it always differs and is
        // reported with -1 as its count.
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
void refuse(RestoreResult& result, const RestoreTarget& target, const QStringList& details,
            const QString& serverWords) {
    // The message is built in a fixed order: the backup must not be used, an end-of-backup note
    // only when there is neither a detail nor any server text, the joined mismatches, what became
    // of the target, and Firebird's words last.
    QString message = QStringLiteral("Záloha %1 je neúplná nebo poškozená a nesmí se použít; "
                                     "obnova ji celou nevrátila.")
                          .arg(result.file);
    if (details.isEmpty() && serverWords.trimmed().isEmpty())
        message += QStringLiteral(" Obnova nedošla do konce zálohy.");
    if (!details.isEmpty())
        message +=
            QStringLiteral(" Nesouhlasí: ") + details.join(QStringLiteral("; ")) + QLatin1Char('.');
    // A non-empty return means the target could not be removed and the text says what to do with
    // it, so the target is also listed as left behind.
    if (const QString left = target.removeAfterFailure(); !left.isEmpty()) {
        message += QLatin1Char(' ') + left;
        result.leftBehind << result.target;
    } else {
        message += QStringLiteral(" Nic z obnovy nezůstalo.");
    }
    if (!serverWords.trimmed().isEmpty())
        message += QStringLiteral(" Firebird: ") + serverWords.simplified();
    // Findings are kept and the refusal goes into error, so both failure reports show the message
    // and the mismatches.
    result.restored = false;
    result.error = message;
}

} // namespace

QString defaultRestoreTarget(const QString& backupFile) {
    // The restored database goes beside the backup under the backup's name with "-obnova.fdb" in
    // place of its suffix.
    return withoutBackupSuffix(backupFile) + QStringLiteral("-obnova.fdb");
}

// Both maps are merged into result.tables by name, so a table present in only one map leaves the
// other side empty and counts as a mismatch. For example, reported {A: 10} and counted {A: 10, B:
// 3} give a finding only for B: the restore said nothing of it, yet it holds 3 rows.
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
    // Local paths are made absolute; for a remote server, the paths are passed on exactly as
    // given.
    result.file = local ? QFileInfo(options.file).absoluteFilePath() : options.file;
    result.target = options.target.isEmpty() ? defaultRestoreTarget(result.file) : options.target;
    if (local) {
        result.target = QFileInfo(result.target).absoluteFilePath();
        result.error = localTargetError(result);
        if (!result.error.isEmpty())
            return result;
    }
    std::optional<BackupCounts> counts;
    // The counts file is read only where this computer sees the backup's files. A read error stops
    // the restore before anything is created; no counts without an error means only the restore's
    // own output will be checked.
    if (filesHere) {
        QString countsError;
        counts = readBackupCounts(backupCountsFile(result.file), &countsError);
        if (!countsError.isEmpty()) {
            result.error = countsError;
            return result;
        }
    }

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
        // If connecting or building the target throws, target stays empty, and the EngineError
        // handler below reports that the service manager could not be reached.
        target.emplace(result.target, database, QStringLiteral("obnovená databáze"));
        // A target that is already there is refused before the restore starts, so nothing is
        // overwritten.
        if (!target->freeBefore()) {
            result.error = existingOnServer(result.target);
            return result;
        }
        reported = restoreBackup(database, result.file, *target, progress, -1);
    } catch (const DamagedBackupFile& error) {
        // A backup found damaged goes through refuse, which also removes whatever the restore had
        // created.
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
        // A target that turned out to exist only during the restore is not this run's file, so it
        // is reported but not removed.
        if (refusedAsExisting(error)) {
            result.error = local ? QStringLiteral("Soubor %1 již existuje; obnova jej nepřepíše.")
                                       .arg(result.target)
                                 : existingOnServer(result.target);
            return result;
        }
        result.error = QStringLiteral("Zálohu %1 nelze obnovit do %2: %3")
                           .arg(result.file, result.target, error.message());
        // Any other failure removes the target. The note is joined with ". " unless the server
        // message already ends with a period; for example "…: I/O error" becomes "…: I/O error. "
        // followed by the note.
        if (const QString left = target->removeAfterFailure(); !left.isEmpty()) {
            result.error += (result.error.endsWith(QLatin1Char('.')) ? QStringLiteral(" ")
                                                                     : QStringLiteral(". ")) +
                            left;
            result.leftBehind << result.target;
        }
        return result;
    }
    // The time covers reaching the server, checking the target and the restore itself, but not the
    // checks that follow.
    result.seconds = double(timer.elapsed()) / 1000.0;

    // With counts, the check is recorded as against the backup counts; otherwise result.check
    // keeps its default.
    if (counts) {
        result.check = RestoreCheck::BackupCounts;
        result.countsFile = backupCountsFile(result.file);
    }
    QString unreadable;
    try {
        Database restored(database.settings(), target->connectionString());
        const RestoredDatabase found = readRestored(restored);
        compareRestoredRows(reported, found.rows, result);
        // The required objects are checked only without backup counts, since the counts already
        // include the numbers of each object kind.
        if (counts)
            compareWithBackupCounts(*counts, found, result);
        else
            for (const QString& missing : found.missingRequired)
                result.findings << Finding{QStringLiteral("missing"),
                                           QStringLiteral("Chybí ") + missing};
    } catch (const EngineError& error) {
        unreadable = error.message();
    }
    // Either a read error or any finding refuses the whole restore, and each finding's detail goes
    // into the single refusal message.
    if (!unreadable.isEmpty() || !result.findings.isEmpty()) {
        QStringList details;
        for (const Finding& f : result.findings)
            details << f.detail;
        if (!unreadable.isEmpty())
            details << QStringLiteral("obnovenou databázi nelze přečíst: ") + unreadable;
        refuse(result, *target, details, {});
        return result;
    }
    // The target is marked finished only after every check passed.
    target->finished();
    result.restored = true;
    // Where this computer sees the server's files, the kept-aside name is
    // one no earlier restore took.
    result.placement = placementInstructions(
        database.settings().alias, connection, result.target,
        !local || QFileInfo::exists(ServiceManager::fileOf(connection)),
        [filesHere](const QString& name) { return filesHere && QFileInfo::exists(name); });
    return result;
}

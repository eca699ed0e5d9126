#include "Restore.h"

#include "Database.h"
#include "EngineError.h"
#include "Progress.h"
#include "RestorePlacement.h"
#include "RestoreService.h"
#include "ServiceManager.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace {

Finding rowCountFinding(const QString& table, const RestoredTable& rows) {
    if (!rows.counted)
        return {QStringLiteral("row_counts"),
                QStringLiteral("%1: obnova zapsala %2 řádků, v obnovené databázi tabulka chybí")
                    .arg(table)
                    .arg(*rows.restored)};
    if (!rows.restored)
        return {QStringLiteral("row_counts"),
                QStringLiteral("%1: obnova o tabulce nic neuvedla, v obnovené databázi je %2 řádků")
                    .arg(table)
                    .arg(*rows.counted)};
    return {QStringLiteral("row_counts"),
            QStringLiteral("%1: obnova zapsala %2 řádků, v obnovené databázi je %3")
                .arg(table)
                .arg(*rows.restored)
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
// the backup is there, the target is not, its folder is. An error, or
// nothing.
QString localTargetError(const RestoreResult& result) {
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

QString existingOnServer(const QString& target) {
    return QStringLiteral("Databáze %1 na serveru již existuje; obnova ji nepřepíše.").arg(target);
}

} // namespace

QString defaultRestoreTarget(const QString& backupFile) {
    return withoutBackupSuffix(backupFile) + QStringLiteral("-obnova.fdb");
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
    result.file = local ? QFileInfo(options.file).absoluteFilePath() : options.file;
    result.target = options.target.isEmpty() ? defaultRestoreTarget(result.file) : options.target;
    if (local) {
        result.target = QFileInfo(result.target).absoluteFilePath();
        result.error = localTargetError(result);
        if (!result.error.isEmpty())
            return result;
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
        target.emplace(result.target, database, QStringLiteral("obnovená databáze"));
        if (!target->freeBefore()) {
            result.error = existingOnServer(result.target);
            return result;
        }
        reported = restoreBackup(database, result.file, *target, progress, -1);
        target->finished();
    } catch (const EngineError& error) {
        progress.end();
        if (!target) {
            result.error = QStringLiteral("Nelze se připojit ke správci služeb serveru (%1): %2")
                               .arg(ServiceManager::addressFor(connection), error.message());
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
        if (const QString left = target->removeAfterFailure(); !left.isEmpty())
            result.error += (result.error.endsWith(QLatin1Char('.')) ? QStringLiteral(" ")
                                                                     : QStringLiteral(". ")) +
                            left;
        return result;
    }
    result.seconds = double(timer.elapsed()) / 1000.0;
    result.restored = true;

    try {
        Database restored(database.settings(), target->connectionString());
        compareRestoredRows(reported, countEveryTable(restored), result);
    } catch (const EngineError& error) {
        result.findings << Finding{QStringLiteral("count"),
                                   QStringLiteral("Obnovenou databázi nelze spočítat: ") +
                                       error.message()};
    }
    result.placement =
        placementInstructions(database.settings().alias, connection, result.target,
                              local && QFileInfo::exists(ServiceManager::fileOf(connection)));
    return result;
}

#include "Backup.h"

#include "CheckInterrupts.h"
#include "Database.h"
#include "EngineError.h"
#include "Progress.h"
#include "ReadOnlyQueries.h"
#include "RestoreService.h"
#include "ServerFacts.h"
#include "ServiceManager.h"
#include "ServiceOutput.h"
#include "TableCounts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <optional>

namespace {

const QRegularExpression BytesWritten(QStringLiteral(R"((\d+) bytes written)"));
// After each table's data, in the backup's own snapshot.
const QRegularExpression RecordsWritten(QStringLiteral(R"(^\s*gbak:\s*(\d+) records written)"));

// The folder part of a path as the server writes it (either separator).
QString folderOf(const QString& path) {
    const qsizetype slash =
        qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return slash < 0 ? QString() : path.left(slash + 1);
}

// "<backup>-kontrola-<process id>.fdb"; from the second try on, "-<try>"
// before ".fdb".
QString scratchName(const QString& backupFile, int attempt) {
    QString base = withoutBackupSuffix(backupFile);
    base += QStringLiteral("-kontrola-%1").arg(QCoreApplication::applicationPid());
    if (attempt > 1)
        base += QStringLiteral("-%1").arg(attempt);
    return base + QStringLiteral(".fdb");
}

// The restore test's scratch database, beside the backup, at the first free
// name; the last name tried is taken even if it is not free, and then the
// restore refuses it.
void takeScratchName(std::optional<RestoreTarget>& scratch, const QString& backupFile,
                     const Database& database) {
    for (int attempt = 1; attempt <= ScratchNameTries; ++attempt) {
        scratch.reset();
        scratch.emplace(scratchName(backupFile, attempt), database,
                        QStringLiteral("zkušební databáze"));
        if (scratch->freeBefore())
            return;
    }
}

void checkByRestore(Database& database, const QMap<QString, RowsAroundBackup>& rows,
                    Progress& progress, BackupResult& result) {
    QElapsedTimer timer;
    timer.start();
    result.checked = true;
    std::optional<RestoreTarget> scratch;
    takeScratchName(scratch, result.file, database);
    try {
        restoreBackup(database, result.file, *scratch, progress, int(rows.size()));
        Database restored(database.settings(), scratch->connectionString());
        compareRowCounts(rows, countEveryTable(restored), result);
        restored.drop();
    } catch (const EngineError& error) {
        progress.end();
        QString detail = QStringLiteral("Zálohu nelze obnovit: ") + error.message();
        if (const QString left = scratch->removeAfterFailure(); !left.isEmpty())
            detail +=
                (detail.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ")) +
                left;
        result.findings << Finding{QStringLiteral("restore"), detail};
    }
    result.checkSeconds = double(timer.elapsed()) / 1000.0;
}

// The tables counted before the backup, counted again once it has ended.
QMap<QString, RowsAroundBackup> countedAgain(Database& database,
                                             const QMap<QString, std::int64_t>& before,
                                             const QMap<QString, std::int64_t>& backedUp) {
    QMap<QString, std::int64_t> now;
    {
        ReadOnlyQueries queries(database);
        now = rowCounts(queries, before.keys());
    }
    QMap<QString, RowsAroundBackup> rows;
    for (auto it = before.begin(); it != before.end(); ++it)
        rows[it.key()] = {it.value(), now.value(it.key()),
                          backedUp.contains(it.key()) ? std::optional(backedUp.value(it.key()))
                                                      : std::nullopt};
    return rows;
}

Finding rowCountFinding(const QString& table, const RowsAroundBackup& database,
                        std::int64_t restored) {
    if (restored < 0)
        return {QStringLiteral("row_counts"),
                QStringLiteral("%1: v obnovené záloze chybí").arg(table)};
    if (database.backedUp)
        return {QStringLiteral("row_counts"),
                QStringLiteral("%1: záloha zapsala %2 řádků, v obnovené záloze je %3")
                    .arg(table)
                    .arg(*database.backedUp)
                    .arg(restored)};
    if (database.before == database.after)
        return {QStringLiteral("row_counts"),
                QStringLiteral("%1: %2 řádků v databázi, %3 v obnovené záloze")
                    .arg(table)
                    .arg(database.before)
                    .arg(restored)};
    return {QStringLiteral("row_counts"),
            QStringLiteral("%1: %2 řádků v databázi před zálohou, %3 po ní, %4 v obnovené záloze")
                .arg(table)
                .arg(database.before)
                .arg(database.after)
                .arg(restored)};
}

} // namespace

void compareRowCounts(const QMap<QString, RowsAroundBackup>& database,
                      const QMap<QString, std::int64_t>& restored, BackupResult& result) {
    for (auto it = database.begin(); it != database.end(); ++it) {
        const RowsAroundBackup& rows = it.value();
        const std::int64_t got = restored.value(it.key(), -1);
        ++result.tablesCompared;
        if (rows.before != rows.after || (rows.backedUp && *rows.backedUp != rows.before))
            result.changedDuringBackup << it.key();
        const bool fits = rows.backedUp ? got == *rows.backedUp
                                        : got >= qMin(rows.before, rows.after) &&
                                              got <= qMax(rows.before, rows.after);
        if (!fits)
            result.findings << rowCountFinding(it.key(), rows, got);
    }
}

QString defaultBackupFile(const QString& databaseFile, const QDateTime& when) {
    const QString folder = folderOf(databaseFile);
    QString name = databaseFile.mid(folder.size());
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    return folder + name + when.toString(QStringLiteral("'-'yyyyMMdd'-'HHmmss'.fbk'"));
}

BackupResult runBackup(Database& database, const BackupOptions& options, Progress& progress) {
    BackupResult result;
    QStringList tables;
    QMap<QString, std::int64_t> rowsBefore;
    {
        ReadOnlyQueries queries(database);
        result.database = ServerFacts::read(queries).databaseFile;
        tables = userTables(queries);
        if (options.check)
            rowsBefore = rowCounts(queries, tables);
    }
    const QString connection = database.connectionString();
    const bool local = ServiceManager::isLocal(connection);
    result.file = options.file.isEmpty()
                      ? defaultBackupFile(result.database, QDateTime::currentDateTime())
                      : options.file;
    if (local) {
        const QFileInfo target(result.file);
        result.file = target.absoluteFilePath();
        const QFileInfo folder(target.absolutePath());
        if (!folder.isDir()) {
            result.error = QStringLiteral("Zálohu nelze zapsat do %1: složka %2 neexistuje.")
                               .arg(result.file, folder.filePath());
            return result;
        }
        // An earlier backup is never overwritten.
        if (target.exists()) {
            result.error =
                QStringLiteral("Soubor %1 již existuje; záloha jej nepřepíše.").arg(result.file);
            return result;
        }
    }

    QElapsedTimer timer;
    timer.start();
    QString bytes;
    try {
        const RemovedOnInterrupt unfinished(result.file, local);
        ServiceManager service(ServiceManager::addressFor(connection), database.settings(),
                               database.connectTimeoutSeconds());
        service.startBackup(result.database, result.file);
        followService(service, progress, QStringLiteral("Záloha"), int(tables.size()),
                      [&](const QString& table, const QString& line) {
                          if (const auto r = RecordsWritten.match(line); r.hasMatch())
                              result.rowsWritten[table] = r.captured(1).toLongLong();
                          else if (const auto b = BytesWritten.match(line); b.hasMatch())
                              bytes = b.captured(1);
                      });
    } catch (const EngineError& error) {
        progress.end();
        result.error =
            QStringLiteral("Zálohu nelze zapsat do %1: %2").arg(result.file, error.message());
        if (local)
            QFile::remove(result.file);
        return result;
    }
    result.seconds = double(timer.elapsed()) / 1000.0;
    result.written = true;
    result.size = local ? QFileInfo(result.file).size() : bytes.toLongLong();

    if (options.check)
        checkByRestore(database, countedAgain(database, rowsBefore, result.rowsWritten), progress,
                       result);
    return result;
}

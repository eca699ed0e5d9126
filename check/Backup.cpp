#include "Backup.h"

#include "BackupCounts.h"
#include "CheckInterrupts.h"
#include "CzechText.h"
#include "Database.h"
#include "DatabaseState.h"
#include "EngineError.h"
#include "Progress.h"
#include "ReadOnlyQueries.h"
#include "RestoreService.h"
#include "ServerFacts.h"
#include "ServiceManager.h"
#include "ServiceOutput.h"
#include "TableCounts.h"
#include "UpdateLock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace {

// How long a backup waits for the update lock: a run that holds it holds it
// for minutes, so waiting longer would only delay the answer.
constexpr int LockWaitSeconds = 1;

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
    // Until the check has ended, a signal names the backup as unchecked.
    const RemovedOnInterrupt unchecked(result.file, false, RemovedOnInterrupt::Kind::Unchecked);
    std::optional<RestoreTarget> scratch;
    takeScratchName(scratch, result.file, database);
    try {
        restoreBackup(database, result.file, *scratch, progress, int(rows.size()));
        Database restored(database.settings(), scratch->connectionString());
        compareRowCounts(rows, countEveryTable(restored), result);
        restored.drop();
    } catch (const EngineError& error) {
        progress.end();
        QString detail =
            QStringLiteral("Zálohu nelze obnovit: ") +
            (error.message().isEmpty() ? QStringLiteral("obnova nedošla do konce zálohy")
                                       : error.message());
        if (const QString left = scratch->removeAfterFailure(); !left.isEmpty()) {
            detail +=
                (detail.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ")) +
                left;
            result.leftBehind << scratch->file();
        }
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
                QStringLiteral("%1: záloha zapsala %2, v obnovené záloze je %3")
                    .arg(table)
                    .arg(czechRows(*database.backedUp))
                    .arg(restored)};
    if (database.before == database.after)
        return {QStringLiteral("row_counts"),
                QStringLiteral("%1: %2 v databázi, %3 v obnovené záloze")
                    .arg(table)
                    .arg(czechRows(database.before))
                    .arg(restored)};
    return {QStringLiteral("row_counts"),
            QStringLiteral("%1: %2 v databázi před zálohou, %3 po ní, %4 v obnovené záloze")
                .arg(table)
                .arg(czechRows(database.before))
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
    return folder + name + when.toString(QStringLiteral("'-'yyyyMMdd'-'HHmmss'-'zzz")) +
           QStringLiteral("-%1.fbk").arg(QCoreApplication::applicationPid());
}

BackupResult runBackup(Database& database, const BackupOptions& options, Progress& progress) {
    BackupResult result;
    // A run of the update holds its lock for as long as it changes the
    // database: a backup taken meanwhile would be half updated. Held by the
    // backup in turn, the lock keeps an update from starting under it. On a
    // database no update has run on there is no lock to look at, and the
    // backup makes none.
    std::optional<UpdateLock> updateLock;
    {
        ReadOnlyQueries queries(database);
        if (queries.number(QStringLiteral("select count(*) from RDB$RELATIONS where "
                                          "RDB$RELATION_NAME = '%1'")
                               .arg(QLatin1String(UpdateLock::TableName))) > 0)
            updateLock.emplace(database, LockWaitSeconds);
    }
    if (updateLock) {
        try {
            updateLock->take();
        } catch (const UpdateLockedElsewhere& held) {
            result.error = QStringLiteral("Zálohu nelze udělat: databázi právě aktualizuje jiný "
                                          "běh programu (%1). Záloha by byla napůl "
                                          "aktualizovaná; spusťte ji, až tento běh skončí.")
                               .arg(held.holder()
                                        .displayText()
                                        .split(QLatin1Char('\n'))
                                        .join(QStringLiteral(", ")));
            result.heldByUpdate = true;
            return result;
        }
    }
    QStringList tables;
    QMap<QString, std::int64_t> rowsBefore;
    BackupCounts counts;
    {
        ReadOnlyQueries queries(database);
        result.database = ServerFacts::read(queries).databaseFile;
        tables = userTables(queries);
        if (options.check) {
            rowsBefore = rowCounts(queries, tables);
            // A database the update cannot write is worth knowing before
            // the backup that is taken for it.
            result.findings << databaseStateFindings(queries);
        }
        counts.objects = countObjects(queries);
    }
    const QString connection = database.connectionString();
    const bool local = ServiceManager::isLocal(connection);
    // A server of this computer writes where this program can look.
    const bool filesHere = ServiceManager::filesAreHere(connection);
    result.file = options.file.isEmpty()
                      ? defaultBackupFile(result.database, QDateTime::currentDateTime())
                      : options.file;
    if (filesHere) {
        const QFileInfo target(result.file);
        if (local)
            result.file = target.absoluteFilePath();
        const QFileInfo folder(target.absolutePath());
        if (!folder.isDir()) {
            result.error = QStringLiteral("Zálohu nelze zapsat do %1: složka %2 neexistuje.")
                               .arg(result.file, folder.filePath());
            return result;
        }
        // An earlier backup is never overwritten, nor its counts.
        if (target.exists() || QFileInfo::exists(backupCountsFile(target.absoluteFilePath()))) {
            result.error =
                QStringLiteral("Soubor %1 již existuje; záloha jej nepřepíše.").arg(result.file);
            return result;
        }
    }

    QElapsedTimer timer;
    timer.start();
    QString bytes;
    QSet<QString> tablesWritten;
    try {
        const RemovedOnInterrupt unfinished(result.file, local);
        ServiceManager service(ServiceManager::addressFor(connection), database.settings(),
                               database.connectTimeoutSeconds());
        service.startBackup(result.database, result.file);
        followService(service, progress, QStringLiteral("Záloha"), int(tables.size()),
                      [&](const QString& table, const QString& line) {
                          if (!table.isEmpty())
                              tablesWritten.insert(table);
                          if (const auto r = RecordsWritten.match(line); r.hasMatch())
                              result.rowsWritten[table] = r.captured(1).toLongLong();
                          else if (const auto b = BytesWritten.match(line); b.hasMatch())
                              bytes = b.captured(1);
                      });
        progress.finish(int(tables.size()));
    } catch (const EngineError& error) {
        progress.end();
        result.error =
            QStringLiteral("Zálohu nelze zapsat do %1: %2").arg(result.file, error.message());
        // Shut down for a single attachment, the database lets the
        // backup's own attachment in no more.
        if (error.message().contains(QLatin1String("shutdown")))
            result.error += QStringLiteral(" Databáze je vypnutá (shutdown); zapněte ji příkazem "
                                           "gfix -online %1")
                                .arg(result.database);
        if (local) {
            QFile::remove(result.file);
        } else {
            // The server may have begun the file, or go on writing it.
            result.error += QStringLiteral(" Nedokončený soubor %1 může zůstat na serveru; "
                                           "smažte jej.")
                                .arg(result.file);
            result.leftBehind << result.file;
        }
        return result;
    }
    result.seconds = double(timer.elapsed()) / 1000.0;
    result.written = true;
    result.size = local ? QFileInfo(result.file).size() : bytes.toLongLong();

    for (const QString& table : tablesWritten)
        counts.tables.insert(table, result.rowsWritten.value(table, 0));
    counts.database = result.database;
    counts.made = QDateTime::currentDateTime().toString(Qt::ISODate);
    if (filesHere) {
        const QString countsFile = backupCountsFile(QFileInfo(result.file).absoluteFilePath());
        result.countsMissing = writeBackupCounts(countsFile, counts);
        if (result.countsMissing.isEmpty())
            result.countsFile = countsFile;
    } else {
        result.countsMissing = QStringLiteral("Počty řádků se zálohou neputují: záloha je na "
                                              "serveru jiného počítače, kam program nevidí.");
    }

    if (options.check)
        checkByRestore(database, countedAgain(database, rowsBefore, result.rowsWritten), progress,
                       result);
    return result;
}

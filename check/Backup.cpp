#include "Backup.h"

#include "CheckInterrupts.h"
#include "Database.h"
#include "EngineError.h"
#include "Progress.h"
#include "ReadOnlyQueries.h"
#include "ServerFacts.h"
#include "ServiceManager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

namespace {

const QRegularExpression TableLine(QStringLiteral(R"(data for table (\S+))"));
const QRegularExpression BytesWritten(QStringLiteral(R"((\d+) bytes written)"));
// gbak starts each line of an error with "gbak: ERROR:" (older servers leave
// the blank out); a verbose line may name a table such as ERROR_LOG.
const QRegularExpression ErrorLine(QStringLiteral(R"(^\s*gbak:\s*ERROR:)"));

QStringList userTables(ReadOnlyQueries& queries) {
    QStringList out;
    for (const QStringList& row : queries.rows(
             QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where "
                            "coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null and "
                            "coalesce(RDB$RELATION_TYPE, 0) = 0 order by 1")))
        out << row.value(0);
    return out;
}

QMap<QString, std::int64_t> rowCounts(ReadOnlyQueries& queries, const QStringList& tables) {
    QMap<QString, std::int64_t> counts;
    for (const QString& table : tables)
        counts[table] = queries.number(QStringLiteral("select count(*) from ") + table);
    return counts;
}

// The folder part of a path as the server writes it (either separator).
QString folderOf(const QString& path) {
    const qsizetype slash =
        qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return slash < 0 ? QString() : path.left(slash + 1);
}

// Runs a backup or restore to its end under a progress display named what,
// showing each table. The service's error lines are what went wrong and are
// thrown as one EngineError, like the service's own failure.
void follow(ServiceManager& service, Progress& progress, const QString& what, int tableCount,
            QString* lastBytes) {
    progress.begin(what, tableCount);
    QStringList errors;
    QString line;
    while (service.nextLine(&line)) {
        for (const QString& part : line.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (const auto m = TableLine.match(part); m.hasMatch())
                progress.table(m.captured(1));
            else if (const auto b = BytesWritten.match(part); b.hasMatch() && lastBytes)
                *lastBytes = b.captured(1);
            if (ErrorLine.match(part).hasMatch())
                errors << part.trimmed();
        }
    }
    progress.end();
    if (!errors.isEmpty())
        throw EngineError(0, 0, errors.join(QLatin1Char(' ')));
}

// A scratch database beside the backup for the restore test.
QString restoreTarget(const QString& backupFile, bool local) {
    QString base = backupFile;
    if (base.endsWith(QLatin1String(".fbk"), Qt::CaseInsensitive))
        base.chop(4);
    const QString stem =
        base + QStringLiteral("-kontrola-%1").arg(QCoreApplication::applicationPid());
    QString candidate = stem + QStringLiteral(".fdb");
    for (int i = 2; local && QFileInfo::exists(candidate); ++i)
        candidate = stem + QStringLiteral("-%1.fdb").arg(i);
    return candidate;
}

void removeScratchDatabase(const Database& original, const QString& connection, bool local,
                           const QString& file) {
    if (local) {
        QFile::remove(file);
        return;
    }
    try {
        Database scratch(original.settings(),
                         ServiceManager::databaseOnSameServer(connection, file));
        scratch.drop();
    } catch (const EngineError&) {
        // Nothing was created, or it cannot be reached: nothing to remove.
    }
}

void checkByRestore(Database& database, const QString& connection, bool local,
                    const QStringList& tables, const QMap<QString, std::int64_t>& original,
                    Progress& progress, BackupResult& result) {
    QElapsedTimer timer;
    timer.start();
    result.checked = true;
    const QString target = restoreTarget(result.file, local);
    const RemovedOnInterrupt scratch(target, local);
    try {
        {
            ServiceManager service(ServiceManager::addressFor(connection), database.settings(),
                                   database.connectTimeoutSeconds());
            service.startRestore(result.file, target);
            follow(service, progress, QStringLiteral("Obnova"), int(tables.size()), nullptr);
        }
        Database restored(database.settings(),
                          ServiceManager::databaseOnSameServer(connection, target));
        QMap<QString, std::int64_t> counts;
        {
            ReadOnlyQueries queries(restored);
            counts = rowCounts(queries, userTables(queries));
        }
        for (const QString& table : tables) {
            const std::int64_t before = original.value(table);
            const std::int64_t after = counts.value(table, -1);
            ++result.tablesCompared;
            if (before != after)
                result.findings << Finding{
                    QStringLiteral("row_counts"),
                    after < 0 ? QStringLiteral("%1: v obnovené záloze chybí").arg(table)
                              : QStringLiteral("%1: %2 řádků v databázi, %3 v obnovené záloze")
                                    .arg(table)
                                    .arg(before)
                                    .arg(after)};
        }
        restored.drop();
    } catch (const EngineError& error) {
        progress.end();
        result.findings << Finding{QStringLiteral("restore"),
                                   QStringLiteral("Zálohu nelze obnovit: ") + error.message()};
        removeScratchDatabase(database, connection, local, target);
    }
    result.checkSeconds = double(timer.elapsed()) / 1000.0;
}

} // namespace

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
    QMap<QString, std::int64_t> original;
    {
        ReadOnlyQueries queries(database);
        result.database = ServerFacts::read(queries).databaseFile;
        tables = userTables(queries);
        if (options.check)
            original = rowCounts(queries, tables);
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
        follow(service, progress, QStringLiteral("Záloha"), int(tables.size()), &bytes);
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
        checkByRestore(database, connection, local, tables, original, progress, result);
    return result;
}

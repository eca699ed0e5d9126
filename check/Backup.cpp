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

#include <ibase.h>

#include <functional>
#include <optional>
#include <utility>

namespace {

const QRegularExpression TableLine(QStringLiteral(R"(data for table (\S+))"));
const QRegularExpression BytesWritten(QStringLiteral(R"((\d+) bytes written)"));
// After each table's data, in the backup's own snapshot.
const QRegularExpression RecordsWritten(QStringLiteral(R"(^\s*gbak:\s*(\d+) records written)"));
// gbak starts each line of an error with "gbak: ERROR:" (older servers leave
// the blank out); a verbose line may name a table such as ERROR_LOG.
const QRegularExpression ErrorLine(QStringLiteral(R"(^\s*gbak:\s*ERROR:)"));
// A restore says so once it has made its new database.
const QRegularExpression CreatedLine(QStringLiteral(R"(^\s*gbak:\s*created database )"));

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
// showing each table and handing every line to readLine with the table the
// service is at (empty before the first). The service's error lines are what
// went wrong and are thrown as one EngineError, like the service's own
// failure.
void follow(ServiceManager& service, Progress& progress, const QString& what, int tableCount,
            const std::function<void(const QString& table, const QString& line)>& readLine) {
    progress.begin(what, tableCount);
    QStringList errors;
    QString line;
    QString table;
    while (service.nextLine(&line)) {
        for (const QString& part : line.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (const auto m = TableLine.match(part); m.hasMatch()) {
                table = m.captured(1);
                progress.table(table);
            }
            readLine(table, part);
            if (ErrorLine.match(part).hasMatch())
                errors << part.trimmed();
        }
    }
    progress.end();
    if (!errors.isEmpty())
        throw EngineError(0, 0, errors.join(QLatin1Char(' ')));
}

// The program cannot look at a server's files. There a name is taken unless
// attaching it fails with an I/O error (no file of that name, or none the
// server can open).
bool serverHasFile(const Database& original, const QString& connection, const QString& file) {
    try {
        Database probe(original.settings(), ServiceManager::databaseOnSameServer(connection, file));
        probe.setConnectTimeoutSeconds(original.connectTimeoutSeconds());
        probe.open();
        return true;
    } catch (const EngineError& error) {
        return error.firebirdCode() != isc_io_error;
    }
}

// "<backup>-kontrola-<process id>.fdb"; from the second try on, "-<try>"
// before ".fdb".
QString scratchName(const QString& backupFile, int attempt) {
    QString base = backupFile;
    if (base.endsWith(QLatin1String(".fbk"), Qt::CaseInsensitive))
        base.chop(4);
    base += QStringLiteral("-kontrola-%1").arg(QCoreApplication::applicationPid());
    if (attempt > 1)
        base += QStringLiteral("-%1").arg(attempt);
    return base + QStringLiteral(".fdb");
}

// The restore test's scratch database, beside the backup. The restore makes
// a new database and refuses a file that is already there, so what is at the
// scratch name is this run's only when the restore says it has created it,
// or when the name was free before the restore and is taken after it failed
// (a create cut short by a full disk leaves its file without a word).
// Anything else there is someone else's (left by an earlier run, or made
// meanwhile) and is never dropped or deleted.
class ScratchDatabase {
  public:
    // Looks for a free name, which spares the check a needless failure; the
    // last name tried is taken even if it is not free.
    ScratchDatabase(const QString& backupFile, const Database& original, QString connection,
                    bool local)
        : original_(original), connection_(std::move(connection)), local_(local) {
        for (int attempt = 1; attempt <= ScratchNameTries; ++attempt) {
            file_ = scratchName(backupFile, attempt);
            freeBefore_ = !there();
            if (freeBefore_)
                break;
        }
    }

    const QString& file() const { return file_; }
    // A name that was free is this run's from the moment the restore starts:
    // the file appears before the restore says it has made the database, and
    // a signal in between must remove it too (or, on a server, name it).
    void restoreStarting() {
        if (freeBefore_)
            removedOnInterrupt_.emplace(file_, local_);
    }
    void created() {
        saidCreated_ = true;
        if (!removedOnInterrupt_)
            removedOnInterrupt_.emplace(file_, local_);
    }
    // After a failed restore: what it left that is this run's goes. A drop on
    // a server destroys a database for good, so there only a database the
    // restore said it created is dropped; a file on a server that cannot be
    // dropped (half made, it is no database) the program cannot delete from
    // here. Returns the sentence for the report that names a file left
    // behind to delete by hand, or nothing.
    QString removeAfterFailure() const {
        if (!ours())
            return {};
        if (local_ ? QFile::remove(file_) || !QFileInfo::exists(file_)
                   : saidCreated() && droppedOnServer())
            return {};
        return QStringLiteral("Nedokončená zkušební databáze %1 zůstala %2; smažte ji ručně.")
            .arg(file_, local_ ? QStringLiteral("na disku") : QStringLiteral("na serveru"));
    }

  private:
    bool there() const {
        return local_ ? QFileInfo::exists(file_) : serverHasFile(original_, connection_, file_);
    }
    bool saidCreated() const { return saidCreated_; }
    bool ours() const { return saidCreated() || (freeBefore_ && there()); }
    bool droppedOnServer() const {
        try {
            Database restored(original_.settings(),
                              ServiceManager::databaseOnSameServer(connection_, file_));
            restored.drop();
            return true;
        } catch (const EngineError&) {
            return false;
        }
    }

    const Database& original_;
    QString connection_;
    bool local_;
    QString file_;
    bool freeBefore_ = false;
    bool saidCreated_ = false;
    std::optional<RemovedOnInterrupt> removedOnInterrupt_;
};

void checkByRestore(Database& database, const QString& connection, bool local,
                    const QMap<QString, RowsAroundBackup>& rows, Progress& progress,
                    BackupResult& result) {
    QElapsedTimer timer;
    timer.start();
    result.checked = true;
    ScratchDatabase scratch(result.file, database, connection, local);
    const QString& target = scratch.file();
    try {
        {
            ServiceManager service(ServiceManager::addressFor(connection), database.settings(),
                                   database.connectTimeoutSeconds());
            scratch.restoreStarting();
            service.startRestore(result.file, target);
            follow(service, progress, QStringLiteral("Obnova"), int(rows.size()),
                   [&](const QString&, const QString& line) {
                       if (CreatedLine.match(line).hasMatch())
                           scratch.created();
                   });
        }
        // A restore that ended without an error made its database, whatever
        // it printed.
        scratch.created();
        Database restored(database.settings(),
                          ServiceManager::databaseOnSameServer(connection, target));
        QMap<QString, std::int64_t> counts;
        {
            ReadOnlyQueries queries(restored);
            counts = rowCounts(queries, userTables(queries));
        }
        compareRowCounts(rows, counts, result);
        restored.drop();
    } catch (const EngineError& error) {
        progress.end();
        QString detail = QStringLiteral("Zálohu nelze obnovit: ") + error.message();
        if (const QString left = scratch.removeAfterFailure(); !left.isEmpty())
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
        follow(service, progress, QStringLiteral("Záloha"), int(tables.size()),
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
        checkByRestore(database, connection, local,
                       countedAgain(database, rowsBefore, result.rowsWritten), progress, result);
    return result;
}

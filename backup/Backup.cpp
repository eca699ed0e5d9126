#include "backup/Backup.h"

#include "backup/BackupCounts.h"
#include "backup/FilePaths.h"
#include "backup/PartialFiles.h"
#include "backup/Progress.h"
#include "backup/RestoreService.h"
#include "backup/ServiceManager.h"
#include "backup/ServiceOutput.h"
#include "db/Database.h"
#include "db/EngineError.h"
#include "db/ReadOnlyQueries.h"
#include "inspect/DatabaseIdentity.h"
#include "inspect/DatabaseState.h"
#include "inspect/ServerFacts.h"
#include "inspect/TableCounts.h"
#include "text/CzechText.h"
#include "update/UpdateLock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <optional>

#include <sys/stat.h>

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

// The permission bits of a file (0600 when it cannot be looked at: then
// only the owner).
unsigned fileMode(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0600;
    return unsigned(st.st_mode) & 0666;
}

// Takes away from the file every permission bit that mode has not.
void narrowMode(const QString& path, unsigned mode) {
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::chmod(name.constData(), mode_t(st.st_mode & mode & 07777));
}

// A umask that lets a file made meanwhile have at most mode.
class UmaskAtMost {
  public:
    explicit UmaskAtMost(unsigned mode) : previous_(::umask(mode_t(~mode & 0777))) {
        ::umask(mode_t((~mode & 0777) | previous_));
    }
    ~UmaskAtMost() { ::umask(previous_); }
    UmaskAtMost(const UmaskAtMost&) = delete;
    UmaskAtMost& operator=(const UmaskAtMost&) = delete;

  private:
    mode_t previous_;
};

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
    // A read-only database no update can change, nor can anyone take its
    // lock: it is backed up without one, as gbak does.
    std::optional<UpdateLock> updateLock;
    {
        ReadOnlyQueries queries(database);
        if (queries.number(QStringLiteral("select count(*) from RDB$RELATIONS where "
                                          "RDB$RELATION_NAME = '%1'")
                               .arg(QLatin1String(UpdateLock::TableName))) > 0 &&
            queries.number(QStringLiteral("select MON$READ_ONLY from MON$DATABASE")) == 0)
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
        counts.source =
            database.withAttachment([&] { return readDatabaseIdentity(database.attachment()); });
        result.source = counts.source;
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
    {
        QString error;
        const QString path = pathForServer(connection, result.file, &error);
        if (!error.isEmpty()) {
            result.error = QStringLiteral("Zálohu nelze zapsat: ") + error;
            return result;
        }
        result.file = path;
    }
    if (filesHere) {
        const QFileInfo target(result.file);
        for (const QString& file : {result.file, backupCountsFile(result.file)})
            if (const QString link = linkRefusal(file); !link.isEmpty()) {
                result.error = QStringLiteral("Zálohu nelze zapsat: ") + link;
                return result;
            }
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

    // The backup holds all that the database does: nobody may read it who
    // may not read the database. The file is made under a umask that allows
    // no more than the database's file does (the embedded engine makes it
    // in this process), and narrowed to that once written (a server of this
    // computer makes it itself).
    const unsigned databaseMode = filesHere ? fileMode(result.database) : 0600;
    std::optional<UmaskAtMost> narrowed;
    if (local)
        narrowed.emplace(databaseMode);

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
    narrowed.reset();
    if (filesHere)
        narrowMode(result.file, databaseMode);
    result.seconds = double(timer.elapsed()) / 1000.0;
    result.written = true;
    // From here on a signal leaves a finished backup, and names it: as not
    // checked when the check is to come (the second count is part of it).
    const RemovedOnInterrupt finished(result.file, local,
                                      options.check ? RemovedOnInterrupt::Kind::Unchecked
                                                    : RemovedOnInterrupt::Kind::Finished);
    std::optional<RemovedOnInterrupt> countsKept;
    result.size = local ? QFileInfo(result.file).size() : bytes.toLongLong();

    for (const QString& table : tablesWritten)
        counts.tables.insert(table, result.rowsWritten.value(table, 0));
    counts.database = result.database;
    counts.made = QDateTime::currentDateTime().toString(Qt::ISODate);
    if (filesHere) {
        const QString countsFile = backupCountsFile(QFileInfo(result.file).absoluteFilePath());
        // What the restore will compare the backup with: the file as it is
        // now, read back whole, not the size the server said it wrote.
        if (const std::optional<FileDigest> digest = digestOf(result.file, &result.countsMissing)) {
            counts.backupName = QFileInfo(result.file).fileName();
            counts.backupSize = digest->size;
            counts.backupSha256 = digest->sha256;
            result.size = digest->size;
            result.sha256 = digest->sha256;
            result.countsMissing = writeBackupCounts(countsFile, counts, databaseMode);
        }
        if (result.countsMissing.isEmpty()) {
            result.countsFile = countsFile;
            countsKept.emplace(countsFile, true, RemovedOnInterrupt::Kind::Finished);
        }
    } else {
        result.countsMissing = QStringLiteral("Počty řádků se zálohou neputují: záloha je na "
                                              "serveru jiného počítače, kam program nevidí.");
    }

    if (options.check)
        checkByRestore(database, countedAgain(database, rowsBefore, result.rowsWritten), progress,
                       result);
    return result;
}

#include "backup/RestoreService.h"

#include "backup/Progress.h"
#include "backup/ServiceManager.h"
#include "backup/ServiceOutput.h"
#include "db/Database.h"
#include "db/EngineError.h"
#include "db/ReadOnlyQueries.h"
#include "inspect/TableCounts.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <ibase.h>

#include <utility>

namespace {

// A restore says so once it has made its new database.
const QRegularExpression CreatedLine(QStringLiteral(R"(^\s*gbak:\s*created database )"));
// Each table as the restore makes it, before any data; a table without rows
// gets no more lines.
const QRegularExpression MadeTableLine(QStringLiteral(R"(^\s*gbak:\s*restoring table (\S+))"));
// The restore's last words when it has got to the end of its backup and
// made what the backup holds, data, indices, triggers, procedures and
// grants. A restore whose output ends without them ended early.
const QRegularExpression
    EndLine(QStringLiteral(R"(^\s*gbak:\s*finishing, closing, and going home)"));
// After a table's data, and every so many rows on the way.
const QRegularExpression RecordsRestored(QStringLiteral(R"(^\s*gbak:\s*(\d+) records restored)"));

// The program cannot look at a server's files. There a name is taken unless
// attaching it fails with an I/O error (no file of that name, or none the
// server can open).
bool serverHasFile(const Database& original, const QString& file) {
    try {
        Database probe(original.settings(),
                       ServiceManager::databaseOnSameServer(original.connectionString(), file));
        probe.setConnectTimeoutSeconds(original.connectTimeoutSeconds());
        probe.open();
        return true;
    } catch (const EngineError& error) {
        return error.firebirdCode() != isc_io_error;
    }
}

} // namespace

RestoreTarget::RestoreTarget(QString file, const Database& original, QString what)
    : original_(original), file_(std::move(file)), what_(std::move(what)),
      local_(ServiceManager::isLocal(original.connectionString())) {
    freeBefore_ = !there();
}

QString RestoreTarget::connectionString() const {
    return ServiceManager::databaseOnSameServer(original_.connectionString(), file_);
}

void RestoreTarget::restoreStarting() {
    if (freeBefore_)
        removedOnInterrupt_.emplace(file_, local_);
}

void RestoreTarget::created() {
    saidCreated_ = true;
    if (!removedOnInterrupt_)
        removedOnInterrupt_.emplace(file_, local_);
}

QString RestoreTarget::removeAfterFailure() const {
    if (!ours())
        return {};
    if (local_ ? QFile::remove(file_) || !QFileInfo::exists(file_)
               : saidCreated_ && droppedOnServer())
        return {};
    return QStringLiteral("Nedokončená %1 %2 zůstala %3; smažte ji ručně.")
        .arg(what_, file_, local_ ? QStringLiteral("na disku") : QStringLiteral("na serveru"));
}

bool RestoreTarget::there() const {
    return local_ ? QFileInfo::exists(file_) : serverHasFile(original_, file_);
}

bool RestoreTarget::droppedOnServer() const {
    try {
        Database restored(original_.settings(), connectionString());
        restored.drop();
        return true;
    } catch (const EngineError&) {
        return false;
    }
}

void RestoredRowsReader::read(const QString& table, const QString& line) {
    if (const auto t = MadeTableLine.match(line); t.hasMatch())
        rows_.insert(t.captured(1), 0);
    else if (const auto r = RecordsRestored.match(line); r.hasMatch() && !table.isEmpty())
        rows_[table] = r.captured(1).toLongLong();
}

QMap<QString, std::int64_t> restoreBackup(const Database& original, const QString& backupFile,
                                          RestoreTarget& target, Progress& progress,
                                          int tableCount) {
    RestoredRowsReader rows;
    bool reachedEnd = false;
    {
        ServiceManager service(ServiceManager::addressFor(original.connectionString()),
                               original.settings(), original.connectTimeoutSeconds());
        target.restoreStarting();
        service.startRestore(backupFile, target.file());
        followService(service, progress, QStringLiteral("Obnova"), tableCount,
                      [&](const QString& table, const QString& line) {
                          if (CreatedLine.match(line).hasMatch())
                              target.created();
                          reachedEnd = reachedEnd || EndLine.match(line).hasMatch();
                          rows.read(table, line);
                      });
        if (!reachedEnd) {
            progress.end();
            throw DamagedBackupFile(QString());
        }
        progress.finish(int(rows.rows().size()));
    }
    // A restore that ended without an error made its database, whatever it
    // printed.
    target.created();
    return rows.rows();
}

QString withoutBackupSuffix(const QString& backupFile) {
    QString base = backupFile;
    if (base.endsWith(QLatin1String(".fbk"), Qt::CaseInsensitive))
        base.chop(4);
    return base;
}

QMap<QString, std::int64_t> countEveryTable(Database& database) {
    ReadOnlyQueries queries(database);
    return rowCounts(queries, userTables(queries));
}

#include "update/UpdateLock.h"

#include "db/EngineError.h"
#include "db/FieldText.h"
#include "db/OtherAttachments.h"
#include "db/ReadOnlyQueries.h"
#include "db/SqlText.h"
#include "db/Statement.h"
#include "process/RunInterrupt.h"
#include "update/ToolTableRights.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <ibase.h>
#include <unistd.h>

namespace {

constexpr int LockRow = 1;
constexpr int HolderRow = 2;

bool isLockConflict(const EngineError& error) {
    switch (error.firebirdCode()) {
    case isc_deadlock:
    case isc_lock_conflict:
    case isc_update_conflict:
    case isc_lock_timeout:
        return true;
    default:
        return false;
    }
}

QString table() {
    return QLatin1String(UpdateLock::TableName);
}

} // namespace

UpdateLock::UpdateLock(Database& connection, int waitSeconds)
    : connection_(connection), waitSeconds_(waitSeconds) {}

UpdateLock::~UpdateLock() {
    release();
}

void UpdateLock::exec(const QStringList& statements, bool ignoreErrors) {
    try {
        fb::Transaction transaction = connection_.startStatementTransaction(waitSeconds_);
        for (const QString& sql : statements)
            fb::Statement(connection_.attachment(), transaction.get(), sql).execute();
        transaction.commit();
    } catch (const EngineError& error) {
        // Two runs making the table at the same moment: one of them is
        // refused, and the table is there all the same.
        if (!ignoreErrors || error.connectionLost())
            throw;
    }
}

QStringList UpdateLock::row(const QString& sql) {
    fb::Transaction transaction = connection_.startReadTransaction();
    fb::Statement statement(connection_.attachment(), transaction.get(), sql);
    return fetchRowsAsText(statement, 1).value(0);
}

bool UpdateLock::tableExists() {
    return row(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = '%1'")
                   .arg(table())) != QStringList{QStringLiteral("0")};
}

// The first run on every hotel makes the table: the table in one transaction,
// its grant (to those who may run the update, never PUBLIC) in the next, and
// both rows in one statement, since with forced writes each commit waits for
// the disk.
void UpdateLock::makeTable() {
    bool made = false;
    try {
        exec({QStringLiteral("create table %1 (ID integer not null primary key, "
                             "UZIVATEL varchar(63) character set UTF8, "
                             "POCITAC varchar(255) character set UTF8, "
                             "PROGRAM varchar(255) character set UTF8, "
                             "PID integer, OD date)")
                  .arg(table())});
        made = true;
    } catch (const EngineError& error) {
        // Refused because another run made it at the same moment, or because
        // only its rows were missing: the table is there all the same.
        // Refused for any other reason (a user who may not create tables):
        // that reason is the one to log, not the missing table the next
        // statement would meet.
        if (error.connectionLost() || !tableExists())
            throw;
    }
    if (made)
        grantNewToolTable(connection_, table(), waitSeconds_);
    exec({QStringLiteral("insert into %1 (ID) select N.ID from (select %2 as ID from RDB$DATABASE "
                         "union all select %3 from RDB$DATABASE) N where not exists "
                         "(select * from %1 Z where Z.ID = N.ID)")
              .arg(table())
              .arg(LockRow)
              .arg(HolderRow)},
         true);
}

// One statement both updates the lock row in the hold's transaction and, in
// an autonomous transaction that commits at once, records the holder: each
// statement and transaction is a round trip to the server, and a run's start
// waits for all of them. The workstation's address comes from the
// attachment's context: reading MON$ATTACHMENTS would make the server gather
// a snapshot of every attachment to the database first.
QString UpdateLock::holdStatement() const {
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QStringLiteral("execute block returns (HELD integer, PUBLIC_RIGHTS integer) as begin "
                          "update %1 set OD = OD where ID = %2; "
                          "HELD = ROW_COUNT; "
                          "PUBLIC_RIGHTS = iif(%7, 1, 0); "
                          "if (HELD = 1) then in autonomous transaction do "
                          "update %1 set UZIVATEL = CURRENT_USER, "
                          "POCITAC = %3 || coalesce(' (' || rdb$get_context('SYSTEM', "
                          "'CLIENT_ADDRESS') || ')', ''), "
                          "PROGRAM = %4, PID = %5, OD = CURRENT_TIMESTAMP where ID = %6; "
                          "suspend; end")
        .arg(table())
        .arg(LockRow)
        .arg(sqlText(QSysInfo::machineHostName().left(200)), sqlText(program.right(255)))
        .arg(::getpid())
        .arg(HolderRow)
        .arg(publicHoldsRightsOn(table()));
}

bool UpdateLock::lockRow(fb::Transaction& hold) {
    try {
        fb::Statement statement(connection_.attachment(), hold.get(), holdStatement());
        const InterruptibleWait waiting(connection_.runInterrupt());
        const QStringList row = fetchRowsAsText(statement, 1).value(0);
        publicMayWrite_ = row.value(1) == QLatin1String("1");
        return row.value(0) == QLatin1String("1");
    } catch (const EngineError& error) {
        if (error.mentions(isc_dsql_relation_err))
            return false;
        throw;
    }
}

void UpdateLock::take() {
    if (held())
        return;
    try {
        if (!connection_.connected())
            attachWaitingForAnotherProgram();
        connection_.forgetIfLost([&] {
            // Most runs find the table and its rows there: one statement
            // takes the hold. The first run on a database makes them.
            fb::Transaction hold = connection_.startStatementTransaction(waitSeconds_);
            if (!lockRow(hold)) {
                hold.rollbackQuietly();
                makeTable();
                hold = connection_.startStatementTransaction(waitSeconds_);
                if (!lockRow(hold))
                    throw EngineError(0, 0,
                                      QStringLiteral("row %1 of %2 is missing and cannot be made")
                                          .arg(LockRow)
                                          .arg(table()));
            }
            connection_.keepOpen(std::move(hold));
        });
        mendRights();
    } catch (const EngineError& error) {
        if (isLockConflict(error)) {
            UpdateLockHolder holder = readHolder();
            release();
            throw UpdateLockedElsewhere(std::move(holder));
        }
        release();
        throw;
    }
}

// A table made by an older version of the tool granted everything to
// PUBLIC: any user of the database could hold or forge the lock. A run that
// may revoke mends it; one that may not leaves it to the next that may (the
// pre-flight names the rights a run needs).
void UpdateLock::mendRights() {
    if (!publicMayWrite_)
        return;
    try {
        grantToolTable(connection_, table(), true, waitSeconds_);
        publicMayWrite_ = false;
    } catch (const EngineError& error) {
        if (error.connectionLost())
            throw;
    }
}

// A database file opened by the embedded engine (a plain path in
// aliases.conf) is kept by the engine for the one program that opened it: a
// second run on this computer cannot attach at all, and cannot read the lock
// row either. Its attach waits as long as for the lock row, then names the
// program that has the file open.
void UpdateLock::attachWaitingForAnotherProgram() {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            connection_.open();
            return;
        } catch (const EngineError& error) {
            if (!error.mentions(isc_already_opened))
                throw;
            if (waited.elapsed() >= qint64(waitSeconds_) * 1000)
                throw UpdateLockedElsewhere(holderOfFile(connection_.connectionString()));
        }
        const InterruptibleWait waiting(connection_.runInterrupt());
        QThread::msleep(200);
    }
}

UpdateLockHolder UpdateLock::readHolder() {
    // The holder's row is committed right after its lock is taken; should it
    // not be readable, the operator still learns that the database is held.
    QList<FieldValue> fields;
    try {
        fb::Transaction transaction = connection_.startReadTransaction();
        fb::Statement statement(
            connection_.attachment(), transaction.get(),
            QStringLiteral("select UZIVATEL, POCITAC, PROGRAM, PID, OD from %1 where ID = %2")
                .arg(table())
                .arg(HolderRow));
        fields = fetchRows(statement, 1).value(0);
    } catch (const EngineError&) {
    }
    const QString unknown = QStringLiteral("?");
    const auto text = [&](int i) { return i < fields.size() ? fields[i].text : unknown; };
    UpdateLockHolder holder;
    holder.user = text(0);
    holder.host = text(1);
    holder.program = text(2);
    holder.pid = text(3);
    // The time the holder's row holds, read as the time it is: formatted
    // once, where it is shown.
    if (fields.size() > 4)
        holder.since = fields[4].timestamp;
    confirmHolder(holder);
    return holder;
}

// The holder's row is text that the holder wrote, and that stays when the
// holder has long ended or when the row was held by someone else: it names
// the holder only when the server shows an attachment of that user, process
// id and program (every run attaches with its executable's path, the one
// its row names): a row that names isql's process as a run of this program
// is not believed. Otherwise the database is held by
// an attachment nobody can name here, and the attachments the server shows
// are listed instead.
void UpdateLock::confirmHolder(UpdateLockHolder& holder) {
    bool numeric = false;
    const qint64 pid = holder.pid.toLongLong(&numeric);
    try {
        ReadOnlyQueries queries(connection_);
        if (numeric && pid > 0 &&
            queries.number(QStringLiteral("select count(*) from MON$ATTACHMENTS where "
                                          "MON$ATTACHMENT_ID <> CURRENT_CONNECTION and "
                                          "MON$REMOTE_PID = %1 and trim(MON$USER) = %2 and "
                                          "MON$REMOTE_PROCESS = %3")
                               .arg(pid)
                               .arg(sqlText(holder.user.left(63)), sqlText(holder.program))) > 0)
            return;
        holder.confirmed = false;
        for (const OtherAttachment& other : readOtherAttachments(queries))
            holder.otherAttachments << attachmentText(other);
        if (!seesAllAttachments(queries))
            holder.otherAttachments << attachmentsUnseenText(connectionUser(queries));
    } catch (const EngineError& error) {
        // The look at the server's attachments was refused: the holder is
        // not confirmed, and nobody can say who else is attached.
        holder.confirmed = false;
        holder.otherAttachments.clear();
        holder.attachmentsUnread = error.message();
    }
}

void UpdateLock::release() noexcept {
    // On an attachment the server has dropped, the rollback only reports an
    // error: the server has undone the transaction already.
    connection_.rollBackKept();
}

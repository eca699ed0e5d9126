#include "UpdateLock.h"

#include "EngineError.h"
#include "FieldText.h"
#include "RunInterrupt.h"
#include "SqlText.h"
#include "Statement.h"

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

UpdateLock::UpdateLock(const Database& runConnection, int waitSeconds)
    : runConnection_(runConnection), waitSeconds_(waitSeconds) {
    database_.setLockTimeoutSeconds(waitSeconds);
    database_.shareAttachBackoff(runConnection);
}

UpdateLock::~UpdateLock() {
    release();
}

void UpdateLock::exec(const QString& sql, bool ignoreErrors) {
    try {
        fb::Transaction transaction = database_.startStatementTransaction();
        fb::Statement(database_.attachment(), transaction.get(), sql).execute();
        transaction.commit();
    } catch (const EngineError& error) {
        // Two runs making the table at the same moment: one of them is
        // refused, and the table is there all the same.
        if (!ignoreErrors || error.connectionLost())
            throw;
    }
}

QStringList UpdateLock::row(const QString& sql) {
    fb::Transaction transaction = database_.startReadTransaction();
    fb::Statement statement(database_.attachment(), transaction.get(), sql);
    return fetchRowsAsText(statement, 1).value(0);
}

bool UpdateLock::tableExists() {
    return row(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = '%1'")
                   .arg(table())) != QStringList{QStringLiteral("0")};
}

void UpdateLock::ensureTable() {
    if (!tableExists()) {
        try {
            exec(QStringLiteral("create table %1 (ID integer not null primary key, "
                                "UZIVATEL varchar(63) character set UTF8, "
                                "POCITAC varchar(255) character set UTF8, "
                                "PROGRAM varchar(255) character set UTF8, "
                                "PID integer, OD date)")
                     .arg(table()));
        } catch (const EngineError& error) {
            // Refused because another run made it at the same moment: the
            // table is there all the same. Refused for any other reason (a
            // user who may not create tables): that reason is the one to
            // log, not the missing table the next statement would meet.
            if (error.connectionLost() || !tableExists())
                throw;
        }
        exec(QStringLiteral("grant all on %1 to public").arg(table()), true);
    }
    for (int id : {LockRow, HolderRow})
        exec(QStringLiteral("insert into %1 (ID) select %2 from RDB$DATABASE where not exists "
                            "(select * from %1 where ID = %2)")
                 .arg(table())
                 .arg(id),
             true);
}

void UpdateLock::take() {
    if (held())
        return;
    database_.setSettings(runConnection_.settings(), runConnection_.connectionString());
    database_.setConnectTimeoutSeconds(runConnection_.connectTimeoutSeconds());
    database_.setOnlyDialectOne(runConnection_.onlyDialectOne());
    database_.setRunInterrupt(runConnection_.runInterrupt());
    try {
        openWaitingForAnotherProgram();
        ensureTable();
        fb::Transaction lock = database_.startStatementTransaction();
        {
            const InterruptibleWait waiting(database_.runInterrupt());
            fb::Statement(
                database_.attachment(), lock.get(),
                QStringLiteral("update %1 set OD = OD where ID = %2").arg(table()).arg(LockRow))
                .execute();
        }
        lockTransaction_ = std::move(lock);
        recordHolder();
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

void UpdateLock::recordHolder() {
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    exec(
        QStringLiteral("update %1 set UZIVATEL = CURRENT_USER, "
                       "POCITAC = %2 || coalesce(' (' || (select MON$REMOTE_ADDRESS from "
                       "MON$ATTACHMENTS where MON$ATTACHMENT_ID = CURRENT_CONNECTION) || ')', ''), "
                       "PROGRAM = %3, PID = %4, OD = CURRENT_TIMESTAMP where ID = %5")
            .arg(table(), sqlText(QSysInfo::machineHostName().left(200)),
                 sqlText(program.right(255)))
            .arg(::getpid())
            .arg(HolderRow));
}

// A database file opened by the embedded engine (a plain path in
// aliases.conf) is kept by the engine for the one program that opened it: a
// second run on this computer cannot attach at all, and cannot read the lock
// row either. It waits as long as for the lock row, then names the program
// that has the file open.
void UpdateLock::openWaitingForAnotherProgram() {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            database_.open();
            return;
        } catch (const EngineError& error) {
            if (!error.mentions(isc_already_opened))
                throw;
            if (waited.elapsed() >= qint64(waitSeconds_) * 1000)
                throw UpdateLockedElsewhere(holderOfFile(database_.connectionString()));
        }
        const InterruptibleWait waiting(database_.runInterrupt());
        QThread::msleep(200);
    }
}

UpdateLockHolder UpdateLock::readHolder() {
    // The holder's row is committed right after its lock is taken; should it
    // not be readable, the operator still learns that the database is held.
    QStringList fields;
    try {
        fields =
            row(QStringLiteral("select UZIVATEL, POCITAC, PROGRAM, PID, OD from %1 where ID = %2")
                    .arg(table())
                    .arg(HolderRow));
    } catch (const EngineError&) {
    }
    const QString unknown = QStringLiteral("?");
    UpdateLockHolder holder;
    holder.user = fields.value(0, unknown);
    holder.host = fields.value(1, unknown);
    holder.program = fields.value(2, unknown);
    holder.pid = fields.value(3, unknown);
    holder.since = fields.value(4, unknown);
    return holder;
}

void UpdateLock::ensure(bool verify) {
    if (held() && verify) {
        try {
            fb::guarded([&] {
                fb::Status status;
                database_.attachment()->ping(&status);
            });
        } catch (const EngineError&) {
            release();
        }
    }
    take();
}

void UpdateLock::release() noexcept {
    // On an attachment the server has dropped, the rollback only reports an
    // error: the server has undone the transaction already.
    lockTransaction_.rollbackQuietly();
    database_.close();
}

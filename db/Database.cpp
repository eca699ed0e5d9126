/*
 * Opens, closes and drops the Firebird attachment behind Database, and starts its transactions.
 * open() first asks the shared AttachBackoff whether an attach may be tried, then times the attach
 * so that a quick refusal can be told apart from a server that stayed silent until the connect
 * time-out. Only a time-out feeds the back-off and gets a note added to its message. A successful
 * attach may still be refused for its dialect, which detaches again before the generation is
 * bumped. close() rolls the kept transaction back before it detaches.
 */
#include "db/Database.h"

#include "db/DatabaseDialect.h"
#include "db/LoginBlock.h"
#include "process/RunInterrupt.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <ibase.h>
#include <unistd.h>

#include <vector>

using namespace Firebird;

namespace {

// The canonical path of the running executable, resolved once through /proc/self/exe and kept as
// UTF-8 for the process-name item of every attach.
const QByteArray& ownProgram() {
    static const QByteArray path =
        QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().toUtf8();
    return path;
}

} // namespace

Database::Database(ConnectionSettings settings, QString connectionString) {
    setSettings(std::move(settings), std::move(connectionString));
}

void Database::setSettings(ConnectionSettings settings, QString connectionString) {
    settings_ = std::move(settings);
    // An empty connection string falls back to the alias, so connectionString_ is empty only when
    // the alias is too.
    connectionString_ = connectionString.isEmpty() ? settings_.alias : std::move(connectionString);
}

Database::~Database() {
    close();
}

void Database::open() {
    if (connected())
        return;
    // Cleared before the back-off check so that a refusal thrown there does not report the
    // previous attach's time-out.
    lastAttachTimedOut_ = false;
    attachBackoff_->checkMayAttach();
    // The timer stays invalid until attach() starts it just before the network call, so an error
    // thrown while the DPB is built is never taken for a time-out.
    QElapsedTimer attaching;
    try {
        attach(attaching);
    } catch (const EngineError& error) {
        lastAttachTimedOut_ = attachTimedOut(error, attaching);
        lastAttachError_ = error.message();
        if (!lastAttachTimedOut_)
            throw;
        // Only a timed-out attach starts the back-off; a refusal or any other error was rethrown
        // unchanged above.
        attachBackoff_->attachTimedOut(connectTimeout_);
        lastAttachError_ +=
            QStringLiteral(" -attach timed out: no answer within %1 s").arg(connectTimeout_);
        // The new error keeps the original's codes, so connectionLost() still holds for it; only
        // its text gains the note.
        throw EngineError(error.engineCode(), error.nativeCode(), lastAttachError_,
                          error.firebirdCode());
    }
    // The server answered, so the back-off ends here even when the dialect check below refuses the
    // database.
    attachBackoff_->attachSucceeded();
    // A refused database is detached before the caller sees the error, so connected() stays false
    // and generation_ is not bumped; any other exception from the check detaches as well.
    if (onlyDialectOne_) {
        try {
            requireDialectOne(attachment_.get());
        } catch (const EngineError& error) {
            // Refused as if the attach had failed: no statement reaches it.
            lastAttachError_ = error.message();
            close();
            throw;
        } catch (...) {
            close();
            throw;
        }
    }
    ++generation_;
}

// With a 15 s connect time-out the threshold is 15 × 800 = 12000 ms: a lost-connection error after
// 14.9 s counts as a time-out, one after 30 ms does not. The qint64 cast keeps the product from
// overflowing int.
bool Database::attachTimedOut(const EngineError& error, const QElapsedTimer& attaching) const {
    // The client reports a silent server like a refused connection; only the
    // time it waited tells the two apart. A refusal comes within
    // milliseconds; a time-out after most of the time-out, whatever its length.
    return error.connectionLost() && attaching.isValid() &&
           attaching.elapsed() >= qint64(connectTimeout_) * 800;
}

void Database::attach(QElapsedTimer& attaching) {
    // fb::guarded turns Firebird's exception into the EngineError that open() catches.
    fb::guarded([&] {
        fb::Status status;
        fb::Owned<IXpbBuilder> dpb(
            fb::util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0));
        insertLogin(dpb.get(), status, AttachBlock::Database, settings_, connectTimeout_);
        dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
        // The connection speaks dialect 1 whatever the database's own dialect is; open() checks
        // that one separately.
        dpb->insertInt(&status, isc_dpb_sql_dialect, SqlDialect);
        // The process as the monitoring tables show it, for the embedded
        // engine too (which fills in nothing by itself), in UTF-8: a run that
        // finds the database held confirms the holder's row against it
        // (UpdateLock), and the remote client then has no path of its own
        // to convert from the system's code page.
        dpb->insertInt(&status, isc_dpb_process_id, static_cast<int>(::getpid()));
        dpb->insertString(&status, isc_dpb_process_name, ownProgram().constData());

        fb::Ref<IProvider> provider(fb::master()->getDispatcher());
        const QByteArray target = connectionString_.toUtf8();
        // Scoped to the attach call, so the run's interrupt can end only this wait.
        const InterruptibleWait waiting(interrupt_);
        // Started right before the network call, so elapsed() measures the wait for the server
        // alone.
        attaching.start();
        attachment_ = fb::Ref<IAttachment>(provider->attachDatabase(
            &status, target.constData(), dpb->getBufferLength(&status), dpb->getBuffer(&status)));
    });
}

void Database::close() noexcept {
    // Rolled back even when no attachment is left; on an empty transaction this does nothing.
    kept_.rollbackQuietly();
    if (!attachment_)
        return;
    try {
        fb::Status status;
        // A successful detach consumes the attachment, so it is released without a release call;
        // when detach throws, reset() drops the reference instead.
        attachment_->detach(&status);
        attachment_.release();
    } catch (...) {
        attachment_.reset();
    }
}

void Database::drop() {
    if (!attachment_)
        open();
    fb::guarded([&] {
        fb::Status status;
        attachment_->dropDatabase(&status);
        attachment_.release(); // a dropped attachment releases itself
    });
}

// On a lost connection the detach in close() fails and is swallowed, and the reference is then
// dropped.
void Database::dropBroken() noexcept {
    close();
}

fb::Transaction Database::startStatementTransaction() {
    return startTransaction(TransactionKind::Statement, lockTimeout_);
}
fb::Transaction Database::startStatementTransaction(int lockTimeoutSeconds) {
    return startTransaction(TransactionKind::Statement, lockTimeoutSeconds);
}
fb::Transaction Database::startReadTransaction() {
    return startTransaction(TransactionKind::Read, lockTimeout_);
}
fb::Transaction Database::startSnapshotTransaction() {
    return startTransaction(TransactionKind::Snapshot, lockTimeout_);
}

void Database::keepOpen(fb::Transaction transaction) {
    kept_.rollbackQuietly();
    kept_ = std::move(transaction);
}

fb::Transaction Database::startTransaction(TransactionKind kind, int lockTimeoutSeconds) {
    // Read and Snapshot transactions are read-only; only Statement writes.
    const bool readOnly = kind != TransactionKind::Statement;
    return fb::guarded([&] {
        fb::Status status;
        fb::Owned<IXpbBuilder> tpb(
            fb::util()->getXpbBuilder(&status, IXpbBuilder::TPB, nullptr, 0));
        // Statement gives write, read_committed, rec_version, wait and the lock time-out; Read
        // gives read, read_committed, rec_version and nowait; Snapshot gives read, concurrency and
        // nowait. The lock time-out therefore applies to writers only.
        tpb->insertTag(&status, readOnly ? isc_tpb_read : isc_tpb_write);
        if (kind == TransactionKind::Snapshot) {
            tpb->insertTag(&status, isc_tpb_concurrency);
        } else {
            tpb->insertTag(&status, isc_tpb_read_committed);
            tpb->insertTag(&status, isc_tpb_rec_version);
        }
        if (readOnly) {
            tpb->insertTag(&status, isc_tpb_nowait);
        } else {
            tpb->insertTag(&status, isc_tpb_wait);
            tpb->insertInt(&status, isc_tpb_lock_timeout, lockTimeoutSeconds);
        }
        // Needs an attachment; nothing here attaches (withAttachment does).
        return fb::Transaction(attachment_->startTransaction(&status, tpb->getBufferLength(&status),
                                                             tpb->getBuffer(&status)));
    });
}

#pragma once

#include "db/AttachBackoff.h"
#include "db/EngineError.h"
#include "db/FbApi.h"
#include "settings/ConnectionSettings.h"

#include <QString>

#include <cstdint>
#include <memory>

class QElapsedTimer;
class RunInterrupt;

// The one connection to the hotel database. Every attachment speaks SQL
// dialect 1 with the UTF8 connection character set and never prompts for a
// login. Statements run in short transactions of their own (see
// startStatementTransaction); the connection itself keeps at most one
// transaction open for as long as the attachment lasts (keepOpen), a run's
// hold on the database.
class Database {
  public:
    static constexpr int SqlDialect = 1;

    // connectionString is what Firebird is handed (the settings' alias
    // resolved by the caller); empty, the alias goes to Firebird unchanged.
    explicit Database(ConnectionSettings settings = {}, QString connectionString = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Takes effect at the next attach.
    void setSettings(ConnectionSettings settings, QString connectionString = {});
    const ConnectionSettings& settings() const { return settings_; }
    const QString& connectionString() const { return connectionString_; }

    // How long a statement waits for a row held by another transaction
    // before it fails with a lock time-out.
    void setLockTimeoutSeconds(int seconds) { lockTimeout_ = seconds; }
    int lockTimeoutSeconds() const { return lockTimeout_; }
    // How long an attach waits for a server that does not answer.
    void setConnectTimeoutSeconds(int seconds) { connectTimeout_ = seconds; }
    int connectTimeoutSeconds() const { return connectTimeout_; }

    // Attaches with the current settings; throws EngineError on failure.
    // After an attach that timed out, no attach is tried for a while (see
    // AttachBackoff): open() then fails at once.
    void open();
    // A connection that updates the database refuses one of another SQL
    // dialect than 1 at attach time (see DatabaseDialect.h); one that only
    // reads may look at any.
    void setOnlyDialectOne(bool only) { onlyDialectOne_ = only; }
    bool onlyDialectOne() const { return onlyDialectOne_; }
    // The interrupt of the run this connection serves: its attaches are
    // waits that a signal ends at once, and its statements ask it before they
    // are sent (see StatementRunner). None by default.
    void setRunInterrupt(RunInterrupt* interrupt) { interrupt_ = interrupt; }
    RunInterrupt* runInterrupt() const { return interrupt_; }
    // True when the last open() gave up because the server did not answer
    // within the connect time-out; its error then says so.
    bool lastAttachTimedOut() const { return lastAttachTimedOut_; }
    // Firebird's message of the last attach that failed, or why an attached
    // database was refused (its dialect); empty before either.
    const QString& lastAttachError() const { return lastAttachError_; }
    bool connected() const { return bool(attachment_); }
    // Detaches; errors are ignored. A kept transaction is rolled back first:
    // Firebird refuses to detach an attachment with a transaction open, and
    // the attachment would stay on the server, and the hold with it, until
    // the program ends.
    void close() noexcept;
    // Keeps a transaction of this attachment open until rollBackKept(), or
    // until the attachment ends (close(), or lost: the server has undone the
    // transaction with it). One at a time; a second replaces the first,
    // which is rolled back.
    void keepOpen(fb::Transaction transaction);
    // True while a kept transaction is open on the current attachment.
    bool keepsOpen() const { return bool(kept_); }
    // Rolls the kept transaction back; never throws.
    void rollBackKept() noexcept { kept_.rollbackQuietly(); }
    // Deletes the attached database on its server and detaches (a scratch
    // database, such as a restored backup under test); throws EngineError.
    void drop();
    // Incremented on every successful attach; lets cursors tell that the
    // attachment they were opened on is gone.
    std::uint64_t generation() const { return generation_; }

    Firebird::IAttachment* attachment() const { return attachment_.get(); }

    // Runs work on the attachment, attaching first when there is none: a
    // connection that failed at start-up, or that the server dropped, is
    // attempted again with the same settings, and a failure to attach is an
    // engine error like any other.
    template <typename Work> decltype(auto) withAttachment(Work&& work) {
        return forgetIfLost([&]() -> decltype(auto) {
            if (!connected())
                open();
            return work();
        });
    }
    // Runs work on an attachment made before, without attaching. An engine
    // error that says the server no longer serves the attachment makes the
    // next withAttachment attach anew; the error goes on to the caller.
    template <typename Work> decltype(auto) forgetIfLost(Work&& work) {
        try {
            return work();
        } catch (const EngineError& error) {
            if (error.connectionLost())
                dropBroken();
            throw;
        }
    }
    // Read-committed, read-write, waiting at most the lock time-out.
    fb::Transaction startStatementTransaction();
    // The same, waiting at most the given seconds for a row held by another
    // transaction.
    fb::Transaction startStatementTransaction(int lockTimeoutSeconds);
    // Read-committed, read-only: for a cursor held open across statements.
    fb::Transaction startReadTransaction();
    // Snapshot, read-only: every query in it sees the database as it was when
    // it started, so that counts taken one after another fit together.
    fb::Transaction startSnapshotTransaction();

  private:
    void attach(QElapsedTimer& attaching);
    bool attachTimedOut(const EngineError& error, const QElapsedTimer& attaching) const;
    enum class TransactionKind { Statement, Read, Snapshot };
    fb::Transaction startTransaction(TransactionKind kind, int lockTimeoutSeconds);
    // Forgets an attachment that the server no longer serves.
    void dropBroken() noexcept;

    ConnectionSettings settings_;
    QString connectionString_;
    fb::Ref<Firebird::IAttachment> attachment_;
    fb::Transaction kept_;
    int lockTimeout_ = 10;
    int connectTimeout_ = 15;
    std::uint64_t generation_ = 0;
    bool lastAttachTimedOut_ = false;
    QString lastAttachError_;
    bool onlyDialectOne_ = false;
    RunInterrupt* interrupt_ = nullptr;
    std::shared_ptr<AttachBackoff> attachBackoff_ = std::make_shared<AttachBackoff>();
};

#pragma once

#include "Database.h"
#include "FbApi.h"
#include "OtherAttachments.h"
#include "UpdateLockHolder.h"

#include <QString>
#include <QStringList>

// One update at a time per database, from any workstation.
//
// The lock is a row of a small table of the tool's own in the hotel
// database, VLH_DPH_ZAMEK, that the holder keeps updated and uncommitted on a
// second attachment of its own for the whole run. Another run's update of the
// same row waits for it, at most waitSeconds, and then fails with a lock
// conflict: it gives up and reads who holds the lock from the table's second
// row, which the holder commits right after taking the lock. The holder never
// commits the lock row; its transaction is rolled back when the run ends, and
// the server rolls it back when the holder's attachment ends in any other
// way (the program killed, the workstation switched off), so a dead holder
// never blocks a later run.
//
// The table is made on first use. It has no triggers, no foreign keys and
// nothing of the hotel's refers to it.
class UpdateLock {
  public:
    static constexpr const char* TableName = "VLH_DPH_ZAMEK";
    static constexpr int DefaultWaitSeconds = 10;

    // Attaches with the run connection's settings (connection string, user,
    // password, connect time-out) as they are when the lock is taken.
    explicit UpdateLock(const Database& runConnection, int waitSeconds = DefaultWaitSeconds);
    ~UpdateLock();
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;

    // Takes the lock, waiting at most waitSeconds for another holder.
    // Throws UpdateLockedElsewhere when another run keeps it, EngineError
    // when the database cannot be reached. Taking a lock already held does
    // nothing.
    void take();
    // True while the lock is held on an attachment believed alive.
    bool held() const { return bool(lockTransaction_); }
    // Takes the lock unless it is held. With verify, a held lock's
    // attachment is asked first whether the server still serves it (after
    // the run's connection was lost, a restarted server has ended the hold).
    void ensure(bool verify);
    // Ends the hold (rolls the lock row back and detaches); never throws.
    // Also forgets a hold whose attachment the server no longer serves
    // (after a lost connection), so that take() takes it anew.
    void release() noexcept;
    // The server's number of the hold's own attachment; none without one.
    std::optional<qint64> attachmentId() { return attachmentIdOf(database_); }

  private:
    void openWaitingForAnotherProgram();
    bool tableExists();
    void ensureTable();
    void exec(const QString& sql, bool ignoreErrors = false);
    // The first row of a query, every column as text; empty for no row.
    QStringList row(const QString& sql);
    void recordHolder();
    UpdateLockHolder readHolder();

    const Database& runConnection_;
    Database database_;
    int waitSeconds_;
    fb::Transaction lockTransaction_;
};

#pragma once

#include "db/Database.h"
#include "db/FbApi.h"
#include "update/UpdateLockHolder.h"

#include <QString>
#include <QStringList>

// One update at a time per database, from any workstation.
//
// The lock is a row of a small table of the tool's own in the hotel
// database, VLH_DPH_ZAMEK, that the holder keeps updated and uncommitted for
// the whole run, in a transaction of its own on the run's own attachment
// (kept open by the connection, see Database::keepOpen). Another run's update
// of the same row waits for it, at most waitSeconds, and then fails with a
// lock conflict: it gives up and reads who holds the lock from the table's
// second row, which the holder commits, in an autonomous transaction of the
// same statement, as it takes the lock. The
// holder never commits the lock row; its transaction is rolled back when the
// run ends or before the connection detaches, and the server rolls it back
// when the attachment ends in any other way (the program killed, the
// workstation switched off, the server restarted), so a dead holder never
// blocks a later run.
//
// The lock shares the run's attachment rather than making one of its own:
// an attach costs the server far more than the statements that keep the
// hold. The run's statements run in transactions of their own beside the
// hold's, which they never wait for.
//
// The table is made on first use. It has no triggers, no foreign keys and
// nothing of the hotel's refers to it. Only those who may run the update may
// touch its rows (ToolTableRights.h); a table that still grants PUBLIC is
// mended by the first run that may revoke. A run that finds the lock held
// names the holder only when the server confirms it (UpdateLockHolder).
class UpdateLock {
  public:
    static constexpr const char* TableName = "VLH_DPH_ZAMEK";
    static constexpr int DefaultWaitSeconds = 10;

    // Holds the lock on the given connection's attachment.
    explicit UpdateLock(Database& connection, int waitSeconds = DefaultWaitSeconds);
    ~UpdateLock();
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;

    // Takes the lock, waiting at most waitSeconds for another holder;
    // attaches the connection first when it is not attached, waiting as long
    // for a database file that another program of this computer keeps.
    // Throws UpdateLockedElsewhere when another run keeps it, EngineError
    // when the database cannot be reached. Taking a lock already held does
    // nothing (a second hold on the same attachment would wait for the
    // first).
    void take();
    // True while the lock is held on the connection's current attachment.
    // An attachment found lost (a restarted server) took the hold along, and
    // take() takes it anew on the next one.
    bool held() const { return connection_.keepsOpen(); }
    // Ends the hold (rolls the lock row back; the connection stays
    // attached); never throws.
    void release() noexcept;

  private:
    void attachWaitingForAnotherProgram();
    QString holdStatement() const;
    // Updates the lock row in the hold's transaction and records the holder
    // (committed at once); false when the table or its rows are not there
    // yet.
    bool lockRow(fb::Transaction& hold);
    void makeTable();
    bool tableExists();
    // Runs the statements in one transaction and commits it.
    void exec(const QStringList& statements, bool ignoreErrors = false);
    // The first row of a query, every column as text; empty for no row.
    QStringList row(const QString& sql);
    UpdateLockHolder readHolder();
    void confirmHolder(UpdateLockHolder& holder);
    // Takes PUBLIC's rights on the table away, when the hold found it had
    // some, if this run may.
    void mendRights();

    Database& connection_;
    int waitSeconds_;
    bool publicMayWrite_ = false;
};

#pragma once

#include <QProcess>
#include <QString>

// Another run that holds a database's update lock: the lock holder program
// (update_lock_holder) in a process of its own, with its own attachment.
class LockHolder {
  public:
    explicit LockHolder(const QString& program);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // Starts the holder on the database and waits until it holds the lock;
    // false, with the reason, when it does not.
    bool start(const QString& connectionString, const QString& password, QString* why);
    qint64 pid() const { return process_.processId(); }
    // kill -9, as a power cut: no rollback, no detach. True once the process
    // has ended.
    bool killHard();

  private:
    QString program_;
    QProcess process_;
};

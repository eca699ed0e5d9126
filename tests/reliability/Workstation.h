#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <chrono>
#include <sys/types.h>

// A copy of the program in a folder of its own, with its DPH.ini and
// aliases.conf: one workstation. The program runs unattended, with no display
// and from another working folder, as a scheduled job starts it.
class Workstation {
  public:
    explicit Workstation(const QString& dir);
    ~Workstation();
    Workstation(const Workstation&) = delete;
    Workstation& operator=(const Workstation&) = delete;

    // False when the folder or the copy of the program could not be made;
    // that is a test failure already.
    bool installed() const { return installed_; }
    // Writes a file beside the program. A file that cannot be written is a
    // test failure, and false.
    bool writeFile(const QString& name, const QByteArray& content);
    // DPH.ini with SYSDBA and the password, and aliases.conf that points the
    // default alias VLH at the connection string.
    bool pointAt(const QString& connectionString, const QString& password);

    // False when the program did not start.
    bool start();
    // Waits for the end of the run; false when it did not end in 5 minutes.
    bool finish() { return process_.waitForFinished(300000); }
    int exitCode() const { return process_.exitCode(); }
    bool endedNormally() const { return process_.exitStatus() == QProcess::NormalExit; }
    QString standardError() { return QString::fromUtf8(process_.readAllStandardError()); }
    QByteArray standardOutput() { return process_.readAllStandardOutput(); }
    pid_t pid() const { return static_cast<pid_t>(process_.processId()); }
    // Sends the signal to the running program; to nothing once it has ended.
    // SIGSTOP returns once every thread of the program is stopped, at a moment
    // when it holds no file lock.
    void signal(int number) const;
    QString logPath() const { return dir_ + QStringLiteral("/VLHDPH2013.log"); }
    QStringList log() const;
    bool running() const { return process_.state() != QProcess::NotRunning; }

    // Waits until the condition holds while the program runs, looking every
    // poll: a short poll catches the run close to the moment it gets there.
    template <typename Condition>
    bool waitFor(Condition&& condition,
                 std::chrono::microseconds poll = std::chrono::milliseconds(5)) {
        const QDeadlineTimer deadline(120000);
        while (!deadline.hasExpired() && running()) {
            if (condition())
                return true;
            QThread::usleep(static_cast<unsigned long>(poll.count()));
        }
        return condition();
    }
    // True once the program has taken the signal off its pending set: its
    // watcher thread has it.
    bool signalTaken(int number) const;

  private:
    QString dir_;
    bool installed_ = false;
    QProcess process_;
};

/*
 * Runs the lock holder program as a child process with the connection string and password, counts
 * its first output line "held" as holding the lock, and ends it with a kill in the destructor or a
 * SIGKILL in killHard.
 */
#include "LockHolder.h"

#include <csignal>

LockHolder::LockHolder(const QString& program) : program_(program) {}

LockHolder::~LockHolder() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

bool LockHolder::start(const QString& connectionString, const QString& password, QString* why) {
    process_.start(program_, {connectionString, password});
    if (!process_.waitForStarted(10000)) {
        *why = QStringLiteral("the lock holder did not start: ") + process_.errorString();
        return false;
    }
    // The holder says "held" once it has the lock, or ends with the reason.
    if (!process_.waitForReadyRead(60000)) {
        *why = QStringLiteral("the lock holder said nothing: ") +
               QString::fromUtf8(process_.readAllStandardError());
        return false;
    }
    // Only the first line counts: any other text, even an empty line, fails, with the holder's
    // stderr added as the reason.
    const QByteArray said = process_.readLine().trimmed();
    if (said != "held") {
        *why =
            QStringLiteral("the lock holder said \"%1\", not \"held\": %2")
                .arg(QString::fromUtf8(said), QString::fromUtf8(process_.readAllStandardError()));
        return false;
    }
    return true;
}

bool LockHolder::killHard() {
    // SIGKILL goes out only while QProcess reports a running process with a positive pid;
    // waitForFinished then tells whether it ended within 10 s.
    if (process_.state() != QProcess::NotRunning && pid() > 0)
        ::kill(static_cast<pid_t>(pid()), SIGKILL);
    return process_.waitForFinished(10000);
}

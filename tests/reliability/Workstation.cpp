#include "Workstation.h"

#include "LogText.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>

Workstation::Workstation(const QString& dir) : dir_(dir) {
    const QString program = dir_ + QStringLiteral("/vlhdph2013");
    if (!QDir().mkpath(dir_))
        ADD_FAILURE() << "cannot make the folder " << dir_.toStdString();
    else if (!QFile::copy(QStringLiteral(VLH_PROGRAM), program))
        ADD_FAILURE() << "cannot copy the program to " << program.toStdString();
    else if (!QFile::setPermissions(program, QFile::permissions(QStringLiteral(VLH_PROGRAM))))
        ADD_FAILURE() << "cannot make " << program.toStdString() << " executable";
    else
        installed_ = true;
    process_.setProgram(program);
    process_.setArguments({QStringLiteral("x")});
    process_.setWorkingDirectory(QStringLiteral("/"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process_.setProcessEnvironment(env);
}

Workstation::~Workstation() {
    if (running()) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

bool Workstation::writeFile(const QString& name, const QByteArray& content) {
    QFile f(dir_ + QLatin1Char('/') + name);
    if (!f.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << f.fileName().toStdString() << ": "
                      << f.errorString().toStdString();
        return false;
    }
    if (f.write(content) != content.size() || !f.flush()) {
        ADD_FAILURE() << "cannot write all of " << f.fileName().toStdString() << ": "
                      << f.errorString().toStdString();
        return false;
    }
    return true;
}

bool Workstation::pointAt(const QString& connectionString, const QString& password) {
    return writeFile(QStringLiteral("DPH.ini"),
                     "[Params]\r\nUser=SYSDBA\r\nPassword=" + password.toUtf8() + "\r\n") &&
           writeFile(QStringLiteral("aliases.conf"), "VLH = " + connectionString.toUtf8() + "\n");
}

bool Workstation::start() {
    process_.start();
    return process_.waitForStarted(10000);
}

namespace {

// True once every thread of process pid is stopped. kill() returns before
// they are: a thread of a held program may still write a line of its log.
bool allThreadsStopped(qint64 pid) {
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty())
        return true; // gone
    for (const QString& thread : threads) {
        QFile stat(tasks.filePath(thread + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue; // that thread has ended
        const QByteArray text = stat.readAll();
        // "pid (name) S ...": the name may hold blanks and parentheses.
        const qsizetype close = text.lastIndexOf(')');
        if (close < 0 || close + 2 >= text.size())
            return false;
        const char state = text[close + 2];
        if (state != 'T' && state != 't' && state != 'Z' && state != 'X')
            return false;
    }
    return true;
}

// True when process pid holds a lock on a file (flock or fcntl).
bool holdsFileLock(qint64 pid) {
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray owner = QByteArray::number(pid);
    // "1: FLOCK  ADVISORY  WRITE 9212 fe:00:1056770 0 EOF"; a line with "->"
    // is a process waiting for the lock, which holds nothing.
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields[1] != "->" && fields[4] == owner)
            return true;
    }
    return false;
}

} // namespace

void Workstation::signal(int number) const {
    // With no process, kill(0, ...) would reach the whole process group,
    // the test among it.
    if (!running() || pid() <= 0)
        return;
    if (number != SIGSTOP) {
        ::kill(pid(), number);
        return;
    }
    // The Firebird client writes its own log, the file the servers of this
    // computer write too, under a file lock: a program held with that lock
    // would hold a server started meanwhile before it listens. Such a hold is
    // let go and taken again a moment later.
    const QDeadlineTimer deadline(10000);
    for (;;) {
        ::kill(pid(), SIGSTOP);
        while (!allThreadsStopped(pid()) && !deadline.hasExpired())
            QThread::usleep(200);
        if (!holdsFileLock(pid()) || deadline.hasExpired())
            return;
        ::kill(pid(), SIGCONT);
        QThread::usleep(1000);
    }
}

QStringList Workstation::log() const {
    return logLines(logPath());
}

bool Workstation::signalTaken(int number) const {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid()));
    if (!status.open(QIODevice::ReadOnly))
        return true;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("ShdPnd:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (number - 1))) == 0;
    return true;
}

/*
 * Finds the other processes that hold a given file open by scanning /proc: each numeric
 * directory's fd links are compared with the file's canonical path. For each match it gathers the
 * executable, owning user, start time and arguments. The boot time is read once and passed to each
 * start-time lookup, since a process's start is stored as ticks from boot.
 */
#include "update/FileUsers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// btime holds the boot time in seconds since the epoch; without it the result is an invalid
// QDateTime.
QDateTime bootTime() {
    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : stat.readAll().split('\n'))
        if (line.startsWith("btime "))
            return QDateTime::fromSecsSinceEpoch(line.mid(6).trimmed().toLongLong());
    return {};
}

// Field 22 of /proc/PID/stat: clock ticks from boot to the start. The
// program's name (field 2) may hold blanks and parentheses, so the fields
// are counted from its closing parenthesis.
QDateTime startOf(const QString& procDir, const QDateTime& boot) {
    QFile stat(procDir + QStringLiteral("/stat"));
    if (!boot.isValid() || !stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    // Skipping the parenthesis and the blank after it makes field 3 the first element, so field 22
    // sits at index 19.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    constexpr int StartTimeAfterName = 22 - 3;
    if (fields.size() <= StartTimeAfterName)
        return {};
    const qint64 ticks = fields[StartTimeAfterName].toLongLong();
    // At 100 ticks per second, 12345 ticks become 123450 ms after boot.
    return boot.addMSecs(ticks * 1000 / ::sysconf(_SC_CLK_TCK));
}

QString userOf(const QString& procDir) {
    // A /proc/PID directory belongs to the process's user; a uid with no passwd entry is given as
    // a number.
    struct stat info {};
    if (::stat(QFile::encodeName(procDir).constData(), &info) != 0)
        return {};
    if (const passwd* entry = ::getpwuid(info.st_uid))
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(info.st_uid);
}

QStringList argumentsOf(const QString& procDir) {
    QFile cmdline(procDir + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> parts = cmdline.readAll().split('\0');
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast(); // the terminating NUL
    QStringList out;
    // Starts at 1 to leave out the program's name.
    for (qsizetype i = 1; i < parts.size(); ++i)
        out << QString::fromLocal8Bit(parts[i]);
    return out;
}

bool hasOpen(const QString& procDir, const QString& file) {
    const QDir fds(procDir + QStringLiteral("/fd"));
    // System lists fd links whose targets are not ordinary files; a process whose fd directory
    // cannot be read lists nothing and counts as not having the file.
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(fds.filePath(fd)) == file)
            return true;
    return false;
}

} // namespace

QList<FileUser> otherProcessesWithFileOpen(const QString& path) {
    QList<FileUser> out;
    // Canonical paths resolve symlinks, matching the resolved targets of the fd links; a missing
    // file gives an empty path and an empty list.
    const QString file = QFileInfo(path).canonicalFilePath();
    if (file.isEmpty())
        return out;
    const QDateTime boot = bootTime();
    const qint64 self = ::getpid();
    const QStringList entries =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        const QString procDir = QStringLiteral("/proc/") + entry;
        // Non-numeric entries are not processes, and this process is left out.
        if (!number || pid == self || !hasOpen(procDir, file))
            continue;
        out << FileUser{pid, QFileInfo(procDir + QStringLiteral("/exe")).symLinkTarget(),
                        userOf(procDir), startOf(procDir, boot), argumentsOf(procDir)};
    }
    return out;
}

/*
 * Opens the run's report folder in a fixed order. It refuses a symbolic link, creates the folder
 * when missing, opens it without following links, checks owner and write bits on that descriptor,
 * and then takes a write lock on a lock file inside it. A refusal sets a Czech message and exit
 * code 2; a lock held elsewhere gives ExitHeld and names the holder. The lock descriptor moves
 * into the ReportFolder, so the lock lasts as long as that object.
 */
#include "fleet/ReportFolder.h"

#include "process/Descriptor.h"
#include "process/SystemError.h"
#include "text/OneLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString shown(const QString& path) {
    return oneLine(path, 400);
}

// The process that holds the lock, 0 when none (or unknown).
pid_t lockHolder(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // F_GETLK reports a lock that would block a write lock on the whole file; F_UNLCK back means
    // none does, for example when the holder has ended in the meantime.
    if (::fcntl(fd, F_GETLK, &lock) != 0 || lock.l_type == F_UNLCK)
        return 0;
    return lock.l_pid;
}

} // namespace

ReportFolder::Opened ReportFolder::open(const QString& path) {
    Opened opened;
    auto refuse = [&](const QString& why) {
        opened.error = why;
        opened.exitCode = 2;
        return std::move(opened);
    };
    const QByteArray name = QFile::encodeName(path);
    struct stat link {};
    // lstat sees the link itself, so the message can offer the link's target as a --out to use
    // instead.
    if (::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode))
        return refuse(QStringLiteral("Složka pro výsledky %1 je symbolický odkaz (na %2); fleet "
                                     "do odkazu nepíše. Zadejte skutečnou složku: --out %2")
                          .arg(shown(path), shown(QFileInfo(path).symLinkTarget())));
    if (::lstat(name.constData(), &link) != 0) {
        const QString parent = QFileInfo(path).absolutePath();
        // Only a missing path is created: its parents with mkpath, and the folder itself with mode
        // 0700.
        if (!QDir().mkpath(parent) || ::mkdir(name.constData(), 0700) != 0)
            return refuse(QStringLiteral("Složku pro výsledky %1 nelze vytvořit: %2")
                              .arg(shown(path), systemError()));
    }
    // O_NOFOLLOW and O_DIRECTORY make this fail for a link or a non-directory put there after the
    // lstat; the checks below use fstat on this descriptor, so they concern the folder that was
    // actually opened.
    const Descriptor dir(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.valid())
        return refuse(QStringLiteral("Složku pro výsledky %1 nelze otevřít: %2")
                          .arg(shown(path), systemError()));
    struct stat info {};
    const bool stated = ::fstat(dir.get(), &info) == 0;
    // The first failing check is reported: fstat, then ownership by the effective user, then group
    // or other write bits. Example: mode 0775 is refused and shown as 0775, while 0755 passes.
    QString why;
    if (!stated)
        why = QStringLiteral("Složku pro výsledky %1 nelze prověřit: %2")
                  .arg(shown(path), systemError());
    else if (info.st_uid != ::geteuid())
        why = QStringLiteral("Složka pro výsledky %1 patří jinému uživateli (uid %2); fleet píše "
                             "jen do vlastní složky. Zadejte jinou --out, nebo: chown %3 %1")
                  .arg(shown(path))
                  .arg(info.st_uid)
                  .arg(::geteuid());
    else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        why = QStringLiteral("Do složky pro výsledky %1 mohou zapisovat i jiní uživatelé (práva "
                             "%2). Opravte to: chmod go-w %1")
                  .arg(shown(path))
                  .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    if (!why.isEmpty())
        return refuse(why);
    // The lock file is opened relative to the checked directory descriptor; O_NOFOLLOW and the
    // S_ISREG test turn away a link or anything but a regular file.
    Descriptor lockFd(
        ::openat(dir.get(), LockFileName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    struct stat lockInfo {};
    if (!lockFd.valid() || ::fstat(lockFd.get(), &lockInfo) != 0 || !S_ISREG(lockInfo.st_mode))
        return refuse(QStringLiteral("Zámek %1/%2 nelze otevřít: %3 (je na jeho místě symbolický "
                                     "odkaz? odstraňte ho)")
                          .arg(shown(path), QLatin1String(LockFileName), systemError()));
    // A POSIX record lock: the kernel names its holder (F_GETLK), and it is
    // gone with the process, even one killed outright.
    struct flock lock {};
    // A zero-filled flock with l_len 0 covers the whole file, and F_SETLK does not wait, so a
    // second fleet fails at once.
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(lockFd.get(), F_SETLK, &lock) != 0) {
        const pid_t holder = lockHolder(lockFd.get());
        opened.exitCode = ExitHeld;
        opened.error =
            QStringLiteral("Složku %1 právě používá jiný běh vlhdph2013-fleet (proces %2); dva "
                           "běhy do jedné složky nepíší. Počkejte, až skončí, nebo zadejte jinou "
                           "--out.")
                .arg(shown(path), holder > 0 ? QString::number(holder) : QStringLiteral("neznámý"));
        return opened;
    }
    // For a person who looks: which process holds it.
    const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
    // The file is emptied before the pid is written, so digits from a longer earlier pid do not
    // remain; the write's result is ignored because the lock is already held.
    if (::ftruncate(lockFd.get(), 0) == 0)
        (void)!::pwrite(lockFd.get(), pid.constData(), static_cast<std::size_t>(pid.size()), 0);
    opened.folder.reset(new ReportFolder(QDir(path).absolutePath(), std::move(lockFd)));
    return opened;
}

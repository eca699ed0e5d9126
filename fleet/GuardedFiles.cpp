/*
 * Writes, appends to, reads and prepares entries of a given folder. Each function opens the folder
 * itself with O_NOFOLLOW and then works relative to that descriptor with the *at calls, so neither
 * the folder's last path component nor the entry's name is followed through a symbolic link.
 * Messages, in Czech, add the systemError() text. That text is taken right after the failing call,
 * so errno must not change in between.
 */
#include "fleet/GuardedFiles.h"

#include "process/Descriptor.h"
#include "process/SystemError.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace GuardedFiles {

namespace {

// O_NOFOLLOW covers only the last component of dir, and O_DIRECTORY makes anything that is not a
// folder fail; -1 on failure, with errno set by open.
int openFolder(const QString& dir) {
    return ::open(QFile::encodeName(dir).constData(),
                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Loops because write may take fewer bytes than asked. EINTR retries, while any other error or a
// zero-byte write gives false. Empty bytes write nothing and return true.
bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

bool replace(const QString& dir, const QString& name, const QByteArray& bytes, QString* error) {
    // Reads errno when fail is called, so each call must come straight after the system call that
    // failed.
    auto fail = [&](const QString& what) {
        if (error)
            *error = what + QStringLiteral(": ") + systemError();
        return false;
    };
    const Descriptor folder(openFolder(dir));
    if (!folder.valid())
        return fail(QStringLiteral("složku %1 nelze otevřít").arg(dir));
    const QByteArray target = QFile::encodeName(name);
    // The temporary name carries the process id, e.g. report.json.new-4711, so two fleets in one
    // folder do not share it. A leftover of the same name is removed first, because O_EXCL would
    // refuse it.
    const QByteArray temporary =
        target + ".new-" + QByteArray::number(static_cast<qint64>(::getpid()));
    ::unlinkat(folder.get(), temporary.constData(), 0);
    // O_CREAT with O_EXCL makes a new file and fails on anything already at that name, a link
    // included, so the bytes never go through a link.
    const Descriptor file(::openat(folder.get(), temporary.constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.valid())
        return fail(QStringLiteral("soubor %1/%2 nelze zapsat").arg(dir, name));
    if (!writeAll(file.get(), bytes) ||
        ::renameat(folder.get(), temporary.constData(), folder.get(), target.constData()) != 0) {
        const QString why = QStringLiteral("soubor %1/%2 nelze zapsat").arg(dir, name);
        // unlinkat may change errno, so it is saved to let the message report the write or rename
        // error.
        const int saved = errno;
        ::unlinkat(folder.get(), temporary.constData(), 0);
        errno = saved;
        return fail(why);
    }
    return true;
}

// Gives no reason on failure. O_NOFOLLOW refuses a link in name's place, and the fstat check
// refuses anything but a regular file before a byte is written.
bool append(const QString& dir, const QString& name, const QByteArray& bytes) {
    const Descriptor folder(openFolder(dir));
    if (!folder.valid())
        return false;
    const Descriptor file(::openat(folder.get(), QFile::encodeName(name).constData(),
                                   O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    struct stat info {};
    return file.valid() && ::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode) &&
           writeAll(file.get(), bytes);
}

// A missing folder or file (ENOENT) gives nullopt without calling refuse, so whyNot stays as it
// was and a caller can tell absence from refusal.
std::optional<QByteArray> read(const QString& dir, const QString& name, QString* whyNot) {
    auto refuse = [&](const QString& why) -> std::optional<QByteArray> {
        if (whyNot)
            *whyNot = why;
        return std::nullopt;
    };
    const Descriptor folder(openFolder(dir));
    if (!folder.valid())
        return errno == ENOENT
                   ? std::nullopt
                   : refuse(QStringLiteral("složku nelze otevřít (%1)").arg(systemError()));
    const QByteArray entry = QFile::encodeName(name);
    const Descriptor file(
        ::openat(folder.get(), entry.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!file.valid()) {
        if (errno == ENOENT)
            return std::nullopt;
        // With O_NOFOLLOW, opening a link fails with an error of its own, so fstatat without
        // following tells a link apart to name it in the message.
        struct stat link {};
        if (::fstatat(folder.get(), entry.constData(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(link.st_mode))
            return refuse(QStringLiteral("na jeho místě je symbolický odkaz"));
        return refuse(systemError());
    }
    if (::fstat(file.get(), &info) != 0)
        return refuse(systemError());
    if (!S_ISREG(info.st_mode))
        return refuse(QStringLiteral("není to obyčejný soubor"));
    QByteArray bytes;
    char buffer[16384];
    // Reads to end of file in 16 KiB chunks and retries on EINTR; a read error drops whatever was
    // already read.
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return refuse(systemError());
        if (n == 0)
            return bytes;
        bytes.append(buffer, n);
    }
}

// When the folder cannot be opened, file is -1 and the message carries the folder's error. fchmod
// also narrows an existing regular file to 0600.
bool prepareRegularFile(const QString& dir, const QString& name, QString* error) {
    const Descriptor folder(openFolder(dir));
    const Descriptor file(
        folder.valid()
            ? ::openat(folder.get(), QFile::encodeName(name).constData(),
                       O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600)
            : -1);
    struct stat info {};
    if (file.valid() && ::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode) &&
        ::fchmod(file.get(), 0600) == 0)
        return true;
    if (error)
        *error =
            QStringLiteral("soubor %1/%2 nelze připravit (na jeho místě je symbolický odkaz "
                           "nebo něco jiného než soubor?): %3. Odstraňte ho a spusťte příkaz "
                           "znovu.")
                .arg(dir, name, file.valid() ? QStringLiteral("není to soubor") : systemError());
    return false;
}

// Returns an empty string on success, else a Czech reason. EEXIST from mkdirat is accepted, and
// the entry is then opened with O_NOFOLLOW and O_DIRECTORY, so a link or file in its place fails.
QString prepareFolder(const QString& dir, const QString& name) {
    const Descriptor parent(openFolder(dir));
    if (!parent.valid())
        return QStringLiteral("složku %1 nelze otevřít: %2").arg(dir, systemError());
    const QByteArray entry = QFile::encodeName(name);
    if (::mkdirat(parent.get(), entry.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("složku %1/%2 nelze vytvořit: %3").arg(dir, name, systemError());
    const Descriptor folder(
        ::openat(parent.get(), entry.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!folder.valid() || ::fstat(folder.get(), &info) != 0)
        return QStringLiteral("%1/%2 není složka (symbolický odkaz?); odstraňte ho a spusťte "
                              "příkaz znovu")
            .arg(dir, name);
    // A folder owned by another user is refused, not taken over, and its uid is shown.
    if (info.st_uid != ::geteuid())
        return QStringLiteral("složka %1/%2 patří jinému uživateli (uid %3); odstraňte ji nebo "
                              "zadejte jinou --out")
            .arg(dir, name)
            .arg(info.st_uid);
    // Compares all mode bits below the file type, so e.g. 0755 or 1700 is changed to 0700.
    if ((info.st_mode & 07777) != 0700)
        ::fchmod(folder.get(), 0700);
    return {};
}

} // namespace GuardedFiles

/*
 * Checks a settings file with POSIX calls. readSettingsFile returns bytes only for a regular file
 * it could open. settingsFileProblem says in words why an existing file cannot be used, and gives
 * no problem for a missing one.
 */
#include "settings/SettingsFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<QByteArray> readSettingsFile(const QString& path) {
    // Opening a pipe for reading waits for a writer unless it is non-blocking;
    // on a regular file the flag changes nothing.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    // fstat checks the descriptor that was opened, so the type test applies to that very file. A
    // directory, pipe or device gives nullopt.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    return file.readAll();
}

std::optional<QString> settingsFileProblem(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR
                   ? std::nullopt
                   : std::optional<QString>(QStringLiteral("nelze číst (%1)")
                                                .arg(QString::fromLocal8Bit(std::strerror(errno))));
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("je adresář, ne soubor");
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("není obyčejný soubor");
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("nelze číst (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    ::close(fd);
    return std::nullopt;
}

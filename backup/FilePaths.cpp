/*
 * Turns a path given for the server into one the server can use, and refuses to create anything
 * through a symbolic link. pathForServer decides by where the server's files are: on this computer
 * a relative path is resolved against the working folder, while a server elsewhere accepts only an
 * absolute path.
 */
#include "backup/FilePaths.h"

#include "backup/ServiceManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Absolute on a server of either kind: "/srv/...", "\\share\..." or "C:\...".
bool absoluteOnServer(const QString& path) {
    if (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\')))
        return true;
    // "C:\db" or "c:/db" passes; "C:" is too short and "C:db" is drive-relative, so both fail.
    return path.size() >= 3 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':') &&
           (path.at(2) == QLatin1Char('\\') || path.at(2) == QLatin1Char('/'));
}

} // namespace

QString pathForServer(const QString& connectionString, const QString& path, QString* error) {
    if (ServiceManager::filesAreHere(connectionString))
        return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (absoluteOnServer(path))
        return path;
    *error = QStringLiteral("Cesta %1 není úplná: server %2 je jiný počítač a relativní cestu by "
                            "vztáhl ke své vlastní složce, o které program nic neví. Zadejte "
                            "úplnou cestu na serveru.")
                 .arg(path, ServiceManager::addressFor(connectionString));
    return {};
}

QString linkRefusal(const QString& path) {
    struct stat st {};
    // lstat does not follow the link, so a dangling link is caught too; when lstat fails (nothing
    // there) nothing is refused.
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode))
        return QStringLiteral("%1 je symbolický odkaz; program přes odkaz nic nevytváří (soubor "
                              "by vznikl tam, kam odkaz vede).")
            .arg(path);
    return {};
}

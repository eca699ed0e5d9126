/*
 * Builds UnwritableFolder from system commands run as child processes. The constructor creates the
 * folder, then either sets the immutable attribute with chattr or mounts a tmpfs of the given size
 * on it. It records success in ready_ and the command's output in why_. The destructor undoes only
 * what the constructor achieved.
 */
#include "UnwritableFolder.h"

#include <QDir>
#include <QProcess>
#include <QStringList>

#include <utility>

namespace {

// Runs a system command to its end; false with what it said when it failed.
bool run(const QString& program, const QStringList& arguments, QString* why) {
    QProcess p;
    // Merging the channels lets readAll return stdout and stderr together for the failure message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    // A run past 30 s, a crash or a nonzero exit all count as failure.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (why)
            *why = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) +
                   QStringLiteral(": ") + QString::fromUtf8(p.readAll()) + p.errorString();
        return false;
    }
    return true;
}

} // namespace

UnwritableFolder::UnwritableFolder(QString folder, Kind kind, const QString& size)
    : folder_(std::move(folder)), kind_(kind) {
    // If the folder cannot be made, ready_ stays false, so the destructor touches nothing.
    if (!QDir().mkpath(folder_)) {
        why_ = QStringLiteral("cannot create ") + folder_;
        return;
    }
    switch (kind_) {
    case Kind::Immutable:
        ready_ = run(QStringLiteral("chattr"), {QStringLiteral("+i"), folder_}, &why_);
        break;
    case Kind::Full:
        ready_ = run(QStringLiteral("mount"),
                     {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                      QStringLiteral("size=") + size, QStringLiteral("tmpfs"), folder_},
                     &why_);
        break;
    }
}

UnwritableFolder::~UnwritableFolder() {
    // Nothing was set up, so nothing is undone.
    if (!ready_)
        return;
    // Teardown failures are ignored; passing nullptr asks for no message.
    if (kind_ == Kind::Immutable)
        run(QStringLiteral("chattr"), {QStringLiteral("-i"), folder_}, nullptr);
    else
        run(QStringLiteral("umount"), {folder_}, nullptr);
}

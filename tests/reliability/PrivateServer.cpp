#include "PrivateServer.h"

#include "LoopbackSocket.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

bool loopbackPortOpen(int port) {
    const int s = connectToLoopback(port);
    if (s >= 0)
        ::close(s);
    return s >= 0;
}

QStringList listeningAddresses(int port) {
    constexpr const char* Listen = "0A";
    QStringList out;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // the heading
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            if (fields.size() < 4 || fields[3] != Listen)
                continue;
            const QList<QByteArray> local = fields[1].split(':');
            if (local.size() != 2 || local[1].toInt(nullptr, 16) != port)
                continue;
            // The address is printed as 32-bit words in the kernel's own
            // byte order: read back into memory, they give the address bytes.
            const QByteArray hex = local[0];
            unsigned char bytes[16] = {};
            const int words = static_cast<int>(hex.size() / 8);
            for (int w = 0; w < words && w < 4; ++w) {
                const std::uint32_t word = hex.mid(w * 8, 8).toUInt(nullptr, 16);
                std::memcpy(bytes + 4 * w, &word, 4);
            }
            char text[INET6_ADDRSTRLEN] = {};
            ::inet_ntop(words == 1 ? AF_INET : AF_INET6, bytes, text, sizeof text);
            out << QString::fromLatin1(text);
        }
    }
    return out;
}

const char* serverVersionName(ServerVersion version) {
    return version == ServerVersion::Firebird4 ? "Firebird4" : "Firebird3";
}

namespace {

// The real Firebird 4.0 server inside its chroot: the packaged wrappers would
// set FIREBIRD to the packaged root.
constexpr const char* Firebird4Server = "/usr/lib/firebird/4.0/bin/firebird";

bool runQuietly(const QString& program, const QStringList& arguments, QString* why,
                int timeoutMs = 300000) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (p.waitForFinished(timeoutMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    *why = program + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAll());
    return false;
}

} // namespace

PrivateServer::~PrivateServer() {
    stop(true);
}

bool PrivateServer::prepare(const QString& dir, QString* why) {
    dir_ = dir;
    QProcess setup;
    const bool four = version_ == ServerVersion::Firebird4;
    setup.start(QStringLiteral("bash"),
                {QStringLiteral("-c"),
                 QStringLiteral(". \"$0\" && . \"$1\" && %1 \"$2\" >&2 && echo "
                                "\"$SERVER_PORT $SERVER_PASSWORD\"")
                     .arg(four ? QStringLiteral("prepare_fb4_server")
                               : QStringLiteral("prepare_private_server")),
                 QStringLiteral(VLH_PRIVATE_SERVER_SCRIPT), QStringLiteral(VLH_FB4_SERVER_SCRIPT),
                 dir});
    // The first Firebird 4 server of a machine waits for its chroot to be
    // made, minutes.
    if (!setup.waitForFinished(four ? 1800000 : 120000) ||
        setup.exitStatus() != QProcess::NormalExit || setup.exitCode() != 0) {
        *why = QStringLiteral("cannot prepare the private server: ") +
               QString::fromUtf8(setup.readAllStandardError() + setup.readAllStandardOutput());
        return false;
    }
    const QStringList answer =
        QString::fromUtf8(setup.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    if (answer.size() != 2 || answer[0].toInt() <= 0) {
        *why = QStringLiteral("unexpected answer of prepare_private_server: ") +
               answer.join(QLatin1Char(' '));
        return false;
    }
    port_ = answer[0].toInt();
    password_ = answer[1];
    return true;
}

bool SuiteServer::ready(QString* why) {
    if (prepareError_.isEmpty() && !server_.prepared() && !server_.prepare(dir_.path(), why))
        prepareError_ = why->isEmpty() ? QStringLiteral("private server not prepared") : *why;
    if (!prepareError_.isEmpty()) {
        *why = prepareError_;
        return false;
    }
    return server_.start(why);
}

bool PrivateServer::start(QString* why) {
    if (running())
        return true;
    process_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), dir_);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), dir_ + QStringLiteral("/lock"));
    for (const auto& [name, value] : environment_)
        env.insert(name, value);
    process_->setProcessEnvironment(env);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardOutputFile(dir_ + QStringLiteral("/server.out"), QIODevice::Append);
    // A test that dies must not leave its server behind.
    process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // No -p switch: with it the server would listen on every interface; its
    // firebird.conf names the port and the loopback address.
    // Firebird 4 runs in its chroot, in a mount namespace of its own that
    // binds /tmp: one process from bash to the server (each step execs the
    // next), so that stopping this process stops the server.
    if (version_ == ServerVersion::Firebird4)
        process_->start(QStringLiteral("bash"),
                        {QStringLiteral("-c"), QStringLiteral(". \"$0\" && fb4_exec \"$1\" \"$2\""),
                         QStringLiteral(VLH_FB4_SERVER_SCRIPT), dir_,
                         QLatin1String(Firebird4Server)});
    else
        process_->start(QStringLiteral("/usr/sbin/firebird"), QStringList());
    if (!process_->waitForStarted(10000)) {
        *why = QStringLiteral("cannot start the Firebird server: ") + process_->errorString();
        return false;
    }
    // A server waits for the file lock of the Firebird log that every server
    // and client of this computer writes, before it listens: another test's
    // server or client writing it on a loaded machine may take a while.
    const QDeadlineTimer deadline(90000);
    while (!deadline.hasExpired()) {
        if (loopbackPortOpen(port_))
            return true;
        if (process_->state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    *why = QStringLiteral("the private server did not take connections on port %1").arg(port_);
    return false;
}

void PrivateServer::stop(bool crash) {
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        if (crash)
            process_->kill();
        else
            process_->terminate();
        if (!process_->waitForFinished(20000)) {
            process_->kill();
            process_->waitForFinished(10000);
        }
    }
    process_.reset();
}

bool PrivateServer::running() const {
    return process_ && process_->state() != QProcess::NotRunning;
}

bool PrivateServer::adoptDatabase(const QString& path, QString* why) const {
    if (version_ == ServerVersion::Firebird3)
        return true;
    const QString backup = path + QStringLiteral(".fb3.fbk");
    QFile::remove(backup);
    if (!runQuietly(
            QStringLiteral("gbak"),
            {QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), path, backup},
            why))
        return false;
    QFile::remove(path);
    // Through the service manager the server reads the backup and writes the
    // database itself, in its own on-disk structure, owned by it.
    const bool restored =
        runQuietly(QStringLiteral("gbak"),
                   {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                    QStringLiteral("-password"), password_, QStringLiteral("-se"),
                    QStringLiteral("127.0.0.1/%1:service_mgr").arg(port_), backup, path},
                   why);
    QFile::remove(backup);
    return restored;
}

QString PrivateServer::connectionString(const QString& databasePath) const {
    return QStringLiteral("127.0.0.1/%1:%2").arg(port_).arg(databasePath);
}

#pragma once

#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The server versions a hotel may run, that tests run against: the
// machine's own Firebird 3.0 binaries, and Firebird 4.0 from Debian 13's
// packages in a chroot made once per machine (tests/server/firebird4-chroot.sh).
enum class ServerVersion { Firebird3, Firebird4 };
inline constexpr ServerVersion EveryServerVersion[] = {ServerVersion::Firebird3,
                                                       ServerVersion::Firebird4};
// "Firebird3", "Firebird4": a name for a test case.
const char* serverVersionName(ServerVersion version);

// A Firebird server of the test's own on a free loopback port, with its own
// configuration, lock directory, security database and SYSDBA password (set
// up by tests/server/private-server.sh, or firebird4-chroot.sh). Unlike the
// shell helper it can be stopped and started again on the same port while a
// client stays alive.
class PrivateServer {
  public:
    PrivateServer() : PrivateServer(ServerVersion::Firebird3) {}
    explicit PrivateServer(ServerVersion version) : version_(version) {}
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // Creates the configuration and the security database under dir; false
    // (with the reason) when that fails. Nothing is started yet.
    bool prepare(const QString& dir, QString* why);
    bool prepared() const { return port_ > 0; }
    // An environment variable for the server's process from its next start
    // on (a library preloaded to set its clock, say).
    void addEnvironment(const QString& name, const QString& value) {
        environment_.append({name, value});
    }
    // Starts the server and waits until its port takes connections.
    bool start(QString* why);
    // Ends the server: a graceful stop (SIGTERM) or a crash (SIGKILL).
    void stop(bool crash = false);
    bool running() const;

    int port() const { return port_; }
    const QString& password() const { return password_; }
    QString connectionString(const QString& databasePath) const;
    ServerVersion version() const { return version_; }

    // Makes the database file at path, made by the embedded Firebird 3
    // engine, one this server opens: as it is for Firebird 3; for Firebird
    // 4.0, which opens no older on-disk structure, backed up and restored
    // through the server in its place. false with the reason when that fails.
    bool adoptDatabase(const QString& path, QString* why) const;

  private:
    ServerVersion version_;
    QString dir_;
    int port_ = 0;
    QString password_;
    std::unique_ptr<QProcess> process_;
    QList<QPair<QString, QString>> environment_;
};

// A private server that the tests of one suite share: preparing its security
// database takes seconds, so it is prepared on first use, started whenever a
// test finds it stopped, and ended with the test process.
class SuiteServer {
  public:
    explicit SuiteServer(ServerVersion version = ServerVersion::Firebird3) : server_(version) {}
    // false with the reason when the server cannot be prepared or started; a
    // failed preparation is not tried again by every later test.
    bool ready(QString* why);
    PrivateServer& server() { return server_; }

  private:
    QTemporaryDir dir_; // outlives server_, which stops first
    PrivateServer server_;
    QString prepareError_;
};

// True when something on 127.0.0.1:port accepts a TCP connection.
bool loopbackPortOpen(int port);

// The local addresses of the TCP sockets listening on port ("127.0.0.1",
// "0.0.0.0", "::", ...), from /proc/net/tcp and /proc/net/tcp6.
QStringList listeningAddresses(int port);

#pragma once

#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A Firebird server of the test's own on a free loopback port, with its own
// configuration, lock directory, security database and SYSDBA password (set
// up by tests/server/private-server.sh). Unlike the shell helper it can be
// stopped and started again on the same port while a client stays alive.
class PrivateServer {
  public:
    PrivateServer() = default;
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

  private:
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

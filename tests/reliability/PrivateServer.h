#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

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
};

// True when something on 127.0.0.1:port accepts a TCP connection.
bool loopbackPortOpen(int port);

// The local addresses of the TCP sockets listening on port ("127.0.0.1",
// "0.0.0.0", "::", ...), from /proc/net/tcp and /proc/net/tcp6.
QStringList listeningAddresses(int port);

#pragma once

#include "db/FbApi.h"

#include <QString>
#include <QStringList>

struct ConnectionSettings;

// The server's service manager: where a backup or a restore runs, so that the
// files are written on the computer of the server. A local database (no host
// in its connection string) is served by the embedded engine in this process.
class ServiceManager {
  public:
    // The service manager of the server a connection string points to:
    // "host/port:service_mgr", or "service_mgr" for a local database.
    static QString addressFor(const QString& connectionString);
    // The connection string of another database file on the same server.
    static QString databaseOnSameServer(const QString& connectionString, const QString& file);
    // The database as its server names it: the connection string without
    // its host (a path, or an alias of the server's databases.conf).
    static QString fileOf(const QString& connectionString);
    static bool isLocal(const QString& connectionString);
    // Whether the server's files are this computer's files: the embedded
    // engine, or a server named as this computer (localhost, a loopback
    // address, this computer's own name). Only then can the program see
    // whether a file of the server is there, or keep a file beside it.
    static bool filesAreHere(const QString& connectionString);

    // Attaches with the connection's user and password, waiting at most
    // connectTimeoutSeconds for a server that does not answer; throws
    // EngineError.
    ServiceManager(const QString& address, const ConnectionSettings& settings,
                   int connectTimeoutSeconds);
    ~ServiceManager();
    ServiceManager(const ServiceManager&) = delete;
    ServiceManager& operator=(const ServiceManager&) = delete;

    void startBackup(const QString& database, const QString& file);
    // Restores into a new database; an existing file is never replaced.
    void startRestore(const QString& file, const QString& database);
    // Waits for the next line the running service writes. false once it has
    // finished; throws EngineError when it failed. A service that asks for
    // input is answered with its end at once: nothing this program runs
    // has a question to ask, and a restore asks only when its backup ended
    // early ("Press return to reopen that file"), so it never waits.
    bool nextLine(QString* line);
    // Whether the service asked for input: its file ended before its end.
    bool askedForInput() const { return askedForInput_; }

  private:
    void start(Firebird::IXpbBuilder* spb);
    void waitForServiceThreads() const noexcept;

    fb::Ref<Firebird::IService> service_;
    bool askedForInput_ = false;
    // The threads the embedded engine started for the service.
    QStringList serviceThreads_;
    // Input asked for and not yet answered with its end.
    bool inputPending_ = false;
};

#pragma once

#include "PrivateServer.h"
#include "ServerQueries.h"

#include "TestDatabase.h"
#include "db/Database.h"
#include "db/EngineError.h"
#include "db/FbApi.h"
#include "db/RunLog.h"
#include "db/Statement.h"
#include "db/StatementRunner.h"
#include "settings/ConnectionSettings.h"

#include <gtest/gtest.h>

#include <QDir>

// A database test fixture whose tests reach their database through a private
// server on loopback. Base is DatabaseTest or a fixture made from it;
// Fixture is the test's own fixture class, so that every fixture class has
// a server of its own (a fixture that changes SYSDBA's password must not
// share one with others).
//
// Setting up that goes beyond the base belongs in setUpOnServer(), which
// runs once the server is up and only then.
template <typename Base, typename Fixture> class OnSuiteServer : public Base {
  protected:
    using Base::Base;

    static SuiteServer& suiteServer() {
        static SuiteServer s;
        return s;
    }
    static PrivateServer& server() { return suiteServer().server(); }

    void SetUp() final {
        Base::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        QString why;
        ASSERT_TRUE(suiteServer().ready(&why)) << why.toStdString();
        setUpOnServer();
    }
    virtual void setUpOnServer() {}

    // SYSDBA's connection to a database file through the server.
    static ConnectionSettings serverSettings(const QString& path) {
        return {server().connectionString(path), QStringLiteral("SYSDBA"), server().password()};
    }
    ConnectionSettings serverSettings() const { return serverSettings(this->dbPath()); }

    // A value read through a connection of its own on the server (never the
    // embedded engine: it must not open a file that a server has open).
    QString serverValue(const QString& path, const QString& sql) const {
        return valueThrough(serverSettings(path),
                            QDir(this->dir_.path()).filePath(QStringLiteral("outside.log")), sql);
    }
    QString serverValue(const QString& sql) const { return serverValue(this->dbPath(), sql); }

    // Runs one statement as SYSDBA through a connection of its own on the
    // server and commits it: the engine's message when it fails, else empty.
    static QString serverExec(const QString& path, const QString& sql) {
        return execThrough(serverSettings(path), sql);
    }
};

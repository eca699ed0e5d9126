// DPH.ini as Czech workstations save it, in UTF-8 or in Windows-1250, with a
// password that has a Czech letter: the settings give the password the
// server knows and the connection opens. Against a private server of the
// test's own, which listens on the loopback address and nowhere else.

#include "LoopbackSocket.h"
#include "OnSuiteServer.h"
#include "PrivateServer.h"
#include "TestDatabase.h"

#include "db/Database.h"
#include "db/EngineError.h"
#include "settings/ConnectionSettings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// Each test gets its own database on the suite's private server, and the
// server a user RECEPCE with a Czech letter in the password.
class CzechPassword : public OnSuiteServer<DatabaseTest, CzechPassword> {
  protected:
    void setUpOnServer() override {
        ASSERT_EQ(serverExec(dbPath(), QStringLiteral("create or alter user RECEPCE password "
                                                      "'heslož' using plugin Srp")),
                  QString());
    }

    // The user the server sees on a connection made with the settings of a
    // DPH.ini of these bytes, or the server's refusal.
    QString loginWith(const QByteArray& ini) {
        QTemporaryDir tool;
        QFile settingsFile(tool.filePath(QStringLiteral("DPH.ini")));
        QFile aliases(tool.filePath(QStringLiteral("aliases.conf")));
        if (!settingsFile.open(QIODevice::WriteOnly) || !aliases.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write the settings");
        settingsFile.write(ini);
        settingsFile.close();
        aliases.write("VLH = " + server().connectionString(dbPath()).toUtf8() + "\n");
        aliases.close();

        const QString programDir = tool.path() + QLatin1Char('/');
        const ProgramSettings settings = readProgramSettings(programDir);
        Database db(settings.connection, settings.connectionString);
        try {
            db.open();
        } catch (const EngineError& e) {
            return QStringLiteral("refused: ") + e.message();
        }
        RunLog quiet(tool.filePath(QStringLiteral("VLHDPH2013.log")));
        StatementRunner runner(db, quiet);
        return runner.selectValue(QStringLiteral("select current_user from rdb$database"))
            .value_or(RefusedValue);
    }
};

TEST_F(CzechPassword, OpensTheConnectionFromAUtf8OrAWindows1250File) {
    struct Case {
        const char* name;
        QByteArray ini;
    };
    const Case cases[] = {
        {"UTF-8", "[Params]\r\nUser=RECEPCE\r\nPassword=heslo\xC5\xBE\r\n"},
        {"UTF-8 with a byte-order mark",
         "\xEF\xBB\xBF[Params]\r\nUser=RECEPCE\r\nPassword=heslo\xC5\xBE\r\n"},
        {"Windows-1250", "[Params]\r\nUser=RECEPCE\r\nPassword=heslo\x9E\r\n"},
        {"Windows-1250 with a Czech comment",
         "; P\xF8ipojen\xED k hotelov\xE9 datab\xE1zi\r\n[Params]\r\nUser=RECEPCE\r\n"
         "Password=heslo\x9E\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loginWith(c.ini), "RECEPCE");
    }
}

// The server really checks the letter: a password one letter off is refused.
TEST_F(CzechPassword, AnotherCzechLetterIsRefused) {
    const QString answer = loginWith("[Params]\r\nUser=RECEPCE\r\nPassword=heslo\x9A\r\n");
    EXPECT_TRUE(answer.startsWith("refused: ")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("Your user name and password are not defined"))
        << answer.toStdString();
}

// The private server takes connections on 127.0.0.1 and on no other address.
TEST_F(CzechPassword, PrivateServerListensOnLoopbackOnly) {
    EXPECT_EQ(listeningAddresses(server().port()), QStringList{"127.0.0.1"});
}

// The listening-address reader itself tells one loopback address from another.
TEST(ListeningAddresses, NamesTheAddressASocketListensOn) {
    const LoopbackListener listener = listenOnLoopback("127.0.0.2");
    ASSERT_GE(listener.fd, 0);
    EXPECT_EQ(listeningAddresses(listener.port), QStringList{"127.0.0.2"});
    ::close(listener.fd);
    EXPECT_EQ(listeningAddresses(listener.port), QStringList());
}

} // namespace

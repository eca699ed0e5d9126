// DPH.ini as Czech workstations save it, in UTF-8 or in Windows-1250, with a
// password that has a Czech letter: the settings give the password the
// server knows and the connection opens. Against a private server of the
// test's own, which listens on the loopback address and nowhere else.

#include "PrivateServer.h"
#include "TestDatabase.h"

#include "ConnectionSettings.h"
#include "Database.h"
#include "EngineError.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// One private server for the file's tests; each test gets its own database on it.
SuiteServer& suiteServer() {
    static SuiteServer s;
    return s;
}
PrivateServer& server() {
    return suiteServer().server();
}

class CzechPassword : public DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QString why;
        ASSERT_TRUE(suiteServer().ready(&why)) << why.toStdString();
        Database admin(
            {server().connectionString(dbPath()), QStringLiteral("SYSDBA"), server().password()});
        RunLog adminLog(dir_.filePath(QStringLiteral("admin.log")));
        StatementRunner runner(admin, adminLog);
        ASSERT_TRUE(runner.ExecSql(
            QStringLiteral("create or alter user RECEPCE password 'heslož' using plugin Srp")))
            << logMessages(adminLog.path()).join('\n').toStdString();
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
        const ConnectionSettings settings = readConnectionSettings(programDir);
        Database db(settings, connectionStringFor(settings.alias, programDir));
        try {
            db.open();
        } catch (const EngineError& e) {
            return QStringLiteral("refused: ") + e.message();
        }
        RunLog quiet(tool.filePath(QStringLiteral("VLHDPH2013.log")));
        StatementRunner runner(db, quiet);
        return runner.SelectValue(QStringLiteral("select current_user from rdb$database"));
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
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.2", &address.sin_addr);
    address.sin_port = 0;
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(s, 1), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int port = ntohs(address.sin_port);
    EXPECT_EQ(listeningAddresses(port), QStringList{"127.0.0.2"});
    ::close(s);
    EXPECT_EQ(listeningAddresses(port), QStringList());
}

} // namespace

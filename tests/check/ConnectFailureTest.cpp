// What the check program says when it cannot attach: each part of the
// connection with the file it comes from, so that the operator knows what to
// change.

#include "check/ConnectFailure.h"

#include "db/Database.h"
#include "db/EngineError.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Each case names where the alias, the connection string and the user came from: a default when
// DPH.ini is missing or lacks the key, DPH.ini, or aliases.conf. The rows use "[params]" with
// "ALIAS" and "[Params]" with "User", and both are read. A key under another section is ignored.
TEST(ConnectFailure, NamesWhereEachPartOfTheConnectionComesFrom) {
    struct Case {
        const char* name;
        const char* ini; // nullptr: no DPH.ini
        const char* aliases;
        // An empty optional user is shown as "(žádný)". The role appears in the message only when
        // the settings carry one, as in the third case.
        ConnectionSettings settings;
        QString connectionString;
        const char* expected; // %1 the folder
    };
    const Case cases[] = {
        {"no DPH.ini, alias in aliases.conf",
         nullptr,
         "VLH = srv/3050:/data/hotel.fdb\n",
         {"VLH", QStringLiteral("SYSDBA"), QStringLiteral("x")},
         "srv/3050:/data/hotel.fdb",
         "Nelze se připojit k databázi. Alias VLH (výchozí, %1/DPH.ini nenalezen), připojovací "
         "řetězec srv/3050:/data/hotel.fdb (z %1/aliases.conf); uživatel SYSDBA (výchozí, "
         "%1/DPH.ini nenalezen). Ověřte, že server databáze běží a je z tohoto počítače "
         "dosažitelný a že alias, uživatel, heslo a role výše jsou správné; pak spusťte "
         "kontrolu znovu. Firebird: důvod"},
        {"user key missing, alias not in aliases.conf",
         "[params]\nALIAS=Hotel\n",
         "",
         {"Hotel", QStringLiteral("SYSDBA"), QStringLiteral("x")},
         "",
         "Nelze se připojit k databázi. Alias Hotel (z %1/DPH.ini), v %1/aliases.conf není, "
         "předán Firebirdu beze změny; uživatel SYSDBA (výchozí, v %1/DPH.ini chybí). Ověřte, "
         "že server databáze běží a je z tohoto počítače dosažitelný a že alias, uživatel, heslo "
         "a role výše jsou správné; pak spusťte kontrolu znovu. Firebird: důvod"},
        {"a key of another section does not count, a role is named",
         "[Jine]\nUser=X\n[Params]\nUser=\nRole=VLW_APP_ROLE\n",
         "VLH = /data/hotel.fdb\n",
         {"VLH", std::nullopt, std::nullopt, QStringLiteral("VLW_APP_ROLE")},
         "/data/hotel.fdb",
         "Nelze se připojit k databázi. Alias VLH (výchozí, v %1/DPH.ini chybí), připojovací "
         "řetězec /data/hotel.fdb (z %1/aliases.conf); uživatel (žádný) (z %1/DPH.ini), role "
         "VLW_APP_ROLE. Ověřte, že server databáze běží a je z tohoto počítače dosažitelný a že "
         "alias, uživatel, heslo a role výše jsou správné; pak spusťte kontrolu znovu. "
         "Firebird: důvod"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // With no DPH.ini the message says it was not found, rather than that a key is missing
        // from it.
        if (c.ini) {
            QFile ini(dir.filePath(QStringLiteral("DPH.ini")));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(c.ini);
        }
        // aliases.conf is written in every case, even empty. The second case then reports the
        // alias as absent from it and passed to Firebird unchanged.
        QFile aliases(dir.filePath(QStringLiteral("aliases.conf")));
        ASSERT_TRUE(aliases.open(QIODevice::WriteOnly));
        aliases.write(c.aliases);
        aliases.close();

        const Database database(c.settings, c.connectionString);
        const EngineError error(0, -902, QStringLiteral("důvod"));
        // The folder is given with a trailing '/', and the expected text fills %1 with the folder
        // itself, so paths read as folder/DPH.ini.
        EXPECT_EQ(connectFailureMessage(database, dir.path() + QLatin1Char('/'), error),
                  QString::fromUtf8(c.expected).arg(dir.path()));
    }
}

TEST(ConnectFailure, FirebirdsMessageStaysOnOneLine) {
    // A folder that does not exist means no settings file is found, so only the engine's text
    // matters here.
    const Database database({"VLH", QStringLiteral("SYSDBA"), QStringLiteral("x")});
    const QString message =
        connectFailureMessage(database, QStringLiteral("/nonexistent/"),
                              EngineError(0, -902, QStringLiteral("first\nsecond\r\nthird")));
    EXPECT_FALSE(message.contains(QLatin1Char('\n')));
    EXPECT_FALSE(message.contains(QLatin1Char('\r')));
    // Each line break becomes one space, so "\r\n" turns into two spaces, as in "second  third".
    EXPECT_TRUE(message.endsWith(QStringLiteral("Firebird: first second  third")))
        << message.toStdString();
}

} // namespace

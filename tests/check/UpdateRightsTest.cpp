// A hotel that hands out no SYSDBA password: users of its own on a private
// Firebird server, one granted RDB$ADMIN and one with only the hotel
// application's role. Pre-flight names the rights the update would lack for
// the user and role of DPH.ini, and the update program, given Role=RDB$ADMIN,
// runs the whole update as that user.

#include "CheckFixture.h"
#include "OnSuiteServer.h"
#include "ServerQueries.h"
#include "Workstation.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>

namespace {

// Granted RDB$ADMIN in setUp; the tests decide whether DPH.ini also names that role.
const QString AdminUser = QStringLiteral("SPRAVCE");
// Holds only VLW_APP_ROLE, plus whatever a test grants it later.
const QString AppUser = QStringLiteral("RECEPCE");
// Shared by both users. A test passes another password to settings() when it needs a refused
// login.
const QString UserPassword = QStringLiteral("heslo1");

class UpdateRightsOnServer : public OnSuiteServer<CheckTest, UpdateRightsOnServer> {
  protected:
    // Points the alias at the server's database and creates both users. "create or alter" keeps
    // this from failing if a user is already there. An empty result from serverExec is taken as
    // success.
    void setUpOnServer() override {
        pointAliasAt(settingsDir(), server().connectionString(dbPath()));
        for (const QString& user : {AdminUser, AppUser})
            ASSERT_EQ(serverExec(dbPath(), QStringLiteral("create or alter user %1 password '%2' "
                                                          "using plugin Srp")
                                               .arg(user, UserPassword)),
                      QString());
        ASSERT_EQ(serverExec(dbPath(), QStringLiteral("grant RDB$ADMIN to ") + AdminUser),
                  QString());
        ASSERT_EQ(serverExec(dbPath(), QStringLiteral("grant VLW_APP_ROLE to ") + AppUser),
                  QString());
    }

    // DPH.ini of the check program's folder (the test's) or of a workstation.
    static QByteArray settings(const QString& user, const QString& role,
                               const QString& password = UserPassword) {
        // Lines end in CRLF under [Params]. A null role writes no Role line at all, while an empty
        // but non-null one would write "Role=".
        QByteArray ini =
            "[Params]\r\nUser=" + user.toUtf8() + "\r\nPassword=" + password.toUtf8() + "\r\n";
        if (!role.isNull())
            ini += "Role=" + role.toUtf8() + "\r\n";
        return ini;
    }
    void writeSettings(const QString& user, const QString& role,
                       const QString& password = UserPassword) {
        // Truncate makes each call replace the previous settings, so later check runs in the same
        // test see the last ones written.
        QFile ini(dir_.filePath(QStringLiteral("DPH.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(settings(user, role, password));
    }
    // The default role is a null QString, so the settings carry no Role line.
    CheckRun preflightAs(const QString& user, const QString& role = QString()) {
        writeSettings(user, role);
        return check({QStringLiteral("preflight"), QStringLiteral("--json")});
    }
};

// Gives the detail of each finding whose check matches, in report order; the list is empty when
// there are none.
QStringList findingsOf(const QJsonObject& report, const QString& check) {
    QStringList out;
    for (const QJsonValue& f : report.value(QStringLiteral("findings")).toArray())
        if (f.toObject().value(QStringLiteral("check")).toString() == check)
            out << f.toObject().value(QStringLiteral("detail")).toString();
    return out;
}

// An administrator without the role is expected to get exactly one rights finding, naming the user
// without a role, a right it lacks and the Role=RDB$ADMIN setting.
TEST_F(UpdateRightsOnServer, AnAdministratorWithoutTheRoleGetsOneFindingThatNamesTheRole) {
    const CheckRun run = preflightAs(AdminUser);
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    const QJsonObject report = run.json();
    const QStringList rights = findingsOf(report, QStringLiteral("rights"));
    ASSERT_EQ(rights.size(), 1) << run.out.toStdString();
    EXPECT_TRUE(rights.first().contains(QStringLiteral("Uživatel SPRAVCE (bez role)")))
        << rights.first().toStdString();
    EXPECT_TRUE(rights.first().contains(QStringLiteral("vytvořit tabulku VLH_DPH_ZAMEK")))
        << rights.first().toStdString();
    EXPECT_TRUE(rights.first().contains(QStringLiteral("nastavte v DPH.ini Role=RDB$ADMIN")))
        << rights.first().toStdString();
    // The tables it may not read are explained by that finding, not listed
    // one by one, and their counts are not made into numbers.
    EXPECT_EQ(findingsOf(report, QStringLiteral("count")), QStringList()) << run.out.toStdString();
    const QJsonObject changes = report.value(QStringLiteral("changes")).toObject();
    // None of these change counts is computed while rights are lacking.
    for (const char* key : {"pos_taxes", "fbs_vat_insert_15", "cissluz", "stock_items"})
        EXPECT_TRUE(changes.value(QLatin1String(key)).isNull()) << key;
    const QJsonObject summary = report.value(QStringLiteral("rights")).toObject();
    EXPECT_FALSE(summary.value(QStringLiteral("enough")).toBool());
    EXPECT_TRUE(summary.value(QStringLiteral("role")).isNull());

    // Runs again in text form with the same role-less DPH.ini. Step 2 must still be listed, but
    // not followed by the padded "ne" column.
    const CheckRun text = check({QStringLiteral("preflight")});
    EXPECT_TRUE(text.out.contains(QStringLiteral("Krok 2  FBS_VAT, vloží sazbu 15 %")))
        << text.out.toStdString();
    EXPECT_FALSE(text.out.contains(QStringLiteral("vloží sazbu 15 %          ne")))
        << text.out.toStdString();
}

TEST_F(UpdateRightsOnServer, TheSameUserWithTheRoleIsReady) {
    // With the role, pre-flight passes, reports an administrator, echoes the role and turns the
    // pos_taxes count into a number.
    const CheckRun run = preflightAs(AdminUser, QStringLiteral("RDB$ADMIN"));
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const QJsonObject summary = run.json().value(QStringLiteral("rights")).toObject();
    EXPECT_TRUE(summary.value(QStringLiteral("administrator")).toBool()) << run.out.toStdString();
    EXPECT_EQ(summary.value(QStringLiteral("role")).toString(), QStringLiteral("RDB$ADMIN"));
    EXPECT_TRUE(
        run.json().value(QStringLiteral("changes")).toObject().value("pos_taxes").isDouble())
        << run.out.toStdString();
}

TEST_F(UpdateRightsOnServer, TheApplicationsRoleLacksEveryRightTheUpdateNeeds) {
    // The application's role lacks every right, and the single finding lists them all and ends by
    // advising a SYSDBA or owner run.
    const CheckRun run = preflightAs(AppUser, QStringLiteral("VLW_APP_ROLE"));
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    const QStringList rights = findingsOf(run.json(), QStringLiteral("rights"));
    ASSERT_EQ(rights.size(), 1) << run.out.toStdString();
    for (const char* right :
         {"Uživatel RECEPCE s rolí VLW_APP_ROLE", "vytvořit tabulku VLH_DPH_ZAMEK (CREATE TABLE)",
          "vytvořit procedury REC_POKLDENIKINSERT2, REC_DPH_DELENIPOBYTU", "(CREATE PROCEDURE)",
          "vytvořit trigger na tabulce REC_CHECKHEAD", "číst a měnit tabulky POS_TAXES",
          "FBS_VAT (vložení)", "spouštět procedury hotelu REC_MM_MARKUJUBYTOVANIKLIENTA",
          "Spusťte aktualizaci jako SYSDBA nebo vlastník databáze"})
        EXPECT_TRUE(rights.first().contains(QString::fromUtf8(right)))
            << right << "\n"
            << rights.first().toStdString();
}

TEST_F(UpdateRightsOnServer, GrantedRightsAreNotReportedMissing) {
    // Each grant must succeed. The table right given to the role is what removes the trigger line
    // from the finding.
    for (const char* grant :
         {"grant create table to RECEPCE", "grant create procedure to RECEPCE",
          "grant alter any procedure to RECEPCE", "grant alter any table to VLW_APP_ROLE"})
        ASSERT_EQ(serverExec(dbPath(), QString::fromLatin1(grant)), QString()) << grant;
    const CheckRun run = preflightAs(AppUser, QStringLiteral("VLW_APP_ROLE"));
    const QStringList rights = findingsOf(run.json(), QStringLiteral("rights"));
    // Only the right to read and change tables is left, yet it is still one finding.
    ASSERT_EQ(rights.size(), 1) << run.out.toStdString();
    for (const char* granted :
         {"CREATE TABLE", "CREATE PROCEDURE", "ALTER ANY PROCEDURE", "trigger na tabulce"})
        EXPECT_FALSE(rights.first().contains(QString::fromLatin1(granted)))
            << granted << "\n"
            << rights.first().toStdString();
    EXPECT_TRUE(rights.first().contains(QStringLiteral("číst a měnit tabulky")));
}

TEST_F(UpdateRightsOnServer, TheUpdateRunsCleanlyAsAnAdministratorWithTheRole) {
    // A complete update through an installed workstation whose own DPH.ini and aliases.conf point
    // VLH at the test server as the administrator with the role.
    Workstation station(dir_.filePath(QStringLiteral("workstation")));
    ASSERT_TRUE(station.installed());
    ASSERT_TRUE(station.writeFile(QStringLiteral("DPH.ini"),
                                  settings(AdminUser, QStringLiteral("RDB$ADMIN"))));
    ASSERT_TRUE(station.writeFile(QStringLiteral("aliases.conf"),
                                  "VLH = " + server().connectionString(dbPath()).toUtf8() + "\n"));
    ASSERT_TRUE(station.start());
    ASSERT_TRUE(station.finish());
    EXPECT_EQ(station.exitCode(), 0) << station.standardError().toStdString();
    const QStringList log = station.log();
    EXPECT_FALSE(log.filter(QStringLiteral("ENGINE ERROR")).size() > 0)
        << log.join(QLatin1Char('\n')).toStdString();
    // The old rates are gone, and the lock table is owned by the administrator, showing the update
    // ran as that user.
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from POS_TAXES "
                                         "where PERCENTAGE in (14, 20)")),
              QStringLiteral("0"));
    EXPECT_EQ(serverValue(QStringLiteral("select trim(RDB$OWNER_NAME) from RDB$RELATIONS "
                                         "where RDB$RELATION_NAME = 'VLH_DPH_ZAMEK'")),
              AdminUser);

    // Step 6's grant procedure gave the hotel application's role everything
    // on every table, the tool's two included; the run took that back. A
    // user with the role, whom the pre-flight does not accept, can neither
    // forge, delete nor hold the record of runs or the lock.
    const ConnectionSettings app{server().connectionString(dbPath()), AppUser, UserPassword,
                                 QStringLiteral("VLW_APP_ROLE")};
    EXPECT_EQ(execThrough(app, QStringLiteral("update pos_taxes set percentage = percentage")),
              QString())
        << "the role keeps the hotel's own rights";
    // Each statement must come back with an error text: the role may no longer write either of the
    // tool's tables.
    for (const char* sql : {"delete from VLH_DPH_BEHY",
                            "insert into VLH_DPH_BEHY (ID, BEH) values (2147483647, 'podvrh')",
                            "update VLH_DPH_ZAMEK set OD = OD where ID = 1",
                            "update VLH_DPH_ZAMEK set UZIVATEL = 'SYSDBA', PID = 1 where ID = 2"})
        EXPECT_NE(execThrough(app, QString::fromLatin1(sql)), QString()) << sql;
    // Still exactly one recorded run, finished, so none of the attempts above changed the record.
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) || ':' || max(VYSLEDEK) from "
                                         "VLH_DPH_BEHY")),
              QStringLiteral("1:dokoncen"));
    // The role holds no rights at all on the tool's two tables.
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from RDB$USER_PRIVILEGES where "
                                         "RDB$RELATION_NAME in ('VLH_DPH_BEHY', 'VLH_DPH_ZAMEK') "
                                         "and RDB$USER = 'VLW_APP_ROLE'")),
              QStringLiteral("0"));
}

// The backup goes through the service manager, whose attachment must carry
// the role too: without it the user may not read the hotel's tables.
TEST_F(UpdateRightsOnServer, TheBackupUsesTheRoleOfTheSettings) {
    struct Case {
        const char* role;
        int exitCode;
    };
    // Without a role, the backup is expected to exit with 2 and report ok false; with RDB$ADMIN it
    // exits with 0 and writes the file. Each case writes to its own file name, so the success
    // check cannot see a file left by the other case.
    for (const Case& c : {Case{nullptr, 2}, Case{"RDB$ADMIN", 0}}) {
        SCOPED_TRACE(c.role ? c.role : "no role");
        writeSettings(AdminUser, c.role ? QString::fromLatin1(c.role) : QString());
        const QString file =
            dir_.filePath(QStringLiteral("zaloha-%1.fbk").arg(c.role ? "role" : "bez"));
        const CheckRun run = check({QStringLiteral("backup"), file, QStringLiteral("--json")});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(run.json().value(QStringLiteral("ok")).toBool(), c.exitCode == 0)
            << run.out.toStdString();
        if (c.exitCode == 0) {
            EXPECT_TRUE(QFile::exists(file));
        }
    }
}

// A refused login names what was used and where each part comes from, then
// Firebird's reason, on one line.
TEST_F(UpdateRightsOnServer, ARefusedLoginNamesTheAliasTheConnectionAndTheUser) {
    // The wrong password is the only fault; alias, connection and role are all valid.
    writeSettings(AdminUser, QStringLiteral("RDB$ADMIN"), QStringLiteral("spatne"));
    const QString ini = settingsDir() + QStringLiteral("/DPH.ini");
    const QString aliases = settingsDir() + QStringLiteral("/aliases.conf");
    const CheckRun run = check({QStringLiteral("verify")});
    // Exit code 2 with nothing on stdout: the whole message goes to stderr.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, QString());
    // The alias is the default one because DPH.ini names none. The connection string is credited
    // to aliases.conf, and the user to DPH.ini.
    for (const QString& part :
         {QStringLiteral("Nelze se připojit k databázi. Alias VLH (výchozí, v %1 chybí), ")
              .arg(ini),
          QStringLiteral("připojovací řetězec %1 (z %2); ")
              .arg(server().connectionString(dbPath()), aliases),
          QStringLiteral("uživatel SPRAVCE (z %1), role RDB$ADMIN. ").arg(ini),
          QStringLiteral("Firebird: Your user name and password are not defined")})
        EXPECT_TRUE(run.err.contains(part)) << part.toStdString() << "\n" << run.err.toStdString();
    // A single newline means that the message, Firebird's reason included, is one line.
    EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();

    const CheckRun json = check({QStringLiteral("verify"), QStringLiteral("--json")});
    EXPECT_EQ(json.exitCode, 2);
    // The JSON error must be the same text as stderr, minus the program-name prefix and the
    // newline.
    EXPECT_EQ(QStringLiteral("vlhdph2013-check: ") +
                  json.json().value(QStringLiteral("error")).toString() + QLatin1Char('\n'),
              run.err);
}

} // namespace

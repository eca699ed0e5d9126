/*
 * Checks how connection settings come from DPH.ini in a given folder, with aliases.conf beside it.
 * readConnectionSettings fills alias, user, password and role, taking the build's defaults where
 * keys are absent. settingsBoxIsDue and settingsBoxText decide whether the operator sees the
 * settings and what the text says. connectionStringFor turns an alias into what is passed to
 * Firebird. Each test gets a fresh fixture and so its own temporary folder.
 */
#include "settings/ConnectionSettings.h"

#include "settings/BuildSettings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class Settings : public ::testing::Test {
  protected:
    // The trailing slash lets file names be appended directly, and the functions under test
    // receive the folder in this form.
    QString dir() const { return tmp.path() + "/"; }
    void writeIni(const QByteArray& text) { write("DPH.ini", text); }
    void write(const QString& name, const QByteArray& text) {
        QFile f(dir() + name);
        // WriteOnly truncates the file, so a loop that writes DPH.ini or aliases.conf again
        // replaces the previous case's text.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The settings box's text, or "" when none is due.
    QString box(const ConnectionSettings& settings) {
        // Tests compare against "" to assert that no box is shown.
        return settingsBoxIsDue(settings) ? settingsBoxText(settings) : QString();
    }
    QTemporaryDir tmp;
};

TEST_F(Settings, DefaultsAreTheBuildsAliasUserAndPassword) {
    const ConnectionSettings defaults = defaultConnectionSettings();
    EXPECT_EQ(defaults.alias, "VLH");
    EXPECT_EQ(defaults.user, "SYSDBA");
    ASSERT_TRUE(defaults.password.has_value());
    EXPECT_FALSE(defaults.password->isEmpty());
    // The values the build was configured with, not ones written in the code.
    EXPECT_EQ(defaults.alias, VLH_DEFAULT_ALIAS);
    EXPECT_EQ(defaults.user, VLH_DEFAULT_USER);
    EXPECT_EQ(defaults.password, VLH_DEFAULT_PASSWORD);
}

TEST_F(Settings, NoFileGivesDefaultsAndNoBox) {
    const ConnectionSettings settings = readConnectionSettings(dir());
    EXPECT_EQ(box(settings), "");
    EXPECT_EQ(settings.alias, "VLH");
    EXPECT_EQ(settings.user, "SYSDBA");
    EXPECT_EQ(settings.password, VLH_DEFAULT_PASSWORD);
    // Without aliases.conf the alias goes to the engine as written.
    EXPECT_EQ(connectionStringFor(settings.alias, dir()), "VLH");
    EXPECT_FALSE(settings.role.has_value());
}

TEST_F(Settings, OnlyAliasVlhGivesNoBoxAndDefaultLogin) {
    // Only the alias, spelt exactly as the default, with CRLF endings: nothing differs from the
    // defaults, so no box.
    writeIni("[Params]\r\nAlias=VLH\r\n");
    const ConnectionSettings settings = readConnectionSettings(dir());
    EXPECT_EQ(box(settings), "");
    EXPECT_EQ(settings.user, "SYSDBA");
    EXPECT_EQ(settings.password, VLH_DEFAULT_PASSWORD);
}

TEST_F(Settings, LowerCaseAliasShowsTheBoxWithMaskedPassword) {
    // Section and key names are read in any case, and blanks around the equals sign are dropped.
    writeIni("[PARAMS]\nalias = vlh\nuser=recepce\nPASSWORD=secret\n");
    const ConnectionSettings settings = readConnectionSettings(dir());
    EXPECT_EQ(settings.password, "secret");
    // Box lines are joined by "\n\r" in that order. A six-character password shows as eight
    // asterisks, so the mask does not follow its length.
    EXPECT_EQ(box(settings), "AliasName = vlh\n\rUser name = recepce\n\rPassword = ********");
    EXPECT_FALSE(box(settings).contains("secret"));
}

TEST_F(Settings, EmptyValuesLeaveUserAndPasswordOut) {
    writeIni("[Params]\nAlias=\nUser=\nPassword=\n");
    const ConnectionSettings settings = readConnectionSettings(dir());
    EXPECT_EQ(box(settings), "AliasName = \n\rUser name = \n\rPassword = ");
    // An empty User= leaves the user unset, unlike a missing key, which keeps the default.
    EXPECT_FALSE(settings.user.has_value());
    EXPECT_FALSE(settings.password.has_value());
}

TEST_F(Settings, EmptyPasswordKeepsUserAndLeavesOnlyThePasswordOut) {
    writeIni("[Params]\nAlias=HOTEL\nPassword=\n");
    const ConnectionSettings settings = readConnectionSettings(dir());
    EXPECT_TRUE(box(settings).endsWith("Password = "));
    // The absent User key keeps the default while the empty Password= leaves the password unset.
    EXPECT_EQ(settings.user, "SYSDBA");
    EXPECT_FALSE(settings.password.has_value());
}

TEST_F(Settings, AliasIsResolvedThroughAliasesConf) {
    writeIni("[Params]\nAlias=Hotel\n");
    write("aliases.conf", "hotel = /srv/h.fdb\n");
    const ConnectionSettings settings = readConnectionSettings(dir());
    EXPECT_EQ(settings.alias, "Hotel");
    // The alias is kept as written and matched against "hotel" in aliases.conf regardless of case.
    EXPECT_EQ(connectionStringFor(settings.alias, dir()), "/srv/h.fdb");
}

// Role follows the rules of the other keys, but has no default: without the
// key, or with an empty value, no role is sent. The box keeps its three lines
// as they were and shows a role, when one is set, on a line after them.
TEST_F(Settings, RoleIsReadLikeTheOtherKeysAndShownOnlyWhenSet) {
    struct Case {
        const char* name;
        QByteArray ini;
        std::optional<QString> role;
        const char* box;
    };
    const Case cases[] = {
        {"no key", "[Params]\nAlias=Hotel\nUser=recepce\nPassword=x\n", std::nullopt,
         "AliasName = Hotel\n\rUser name = recepce\n\rPassword = ********"},
        {"empty value", "[Params]\nAlias=Hotel\nUser=recepce\nPassword=x\nRole=\n", std::nullopt,
         "AliasName = Hotel\n\rUser name = recepce\n\rPassword = ********"},
        {"set, any case of the key, blanks dropped",
         "[params]\nAlias=Hotel\nUser=spravce\nPassword=x\nROLE =  RDB$ADMIN \n",
         QStringLiteral("RDB$ADMIN"),
         "AliasName = Hotel\n\rUser name = spravce\n\rPassword = ********\n\rRole = RDB$ADMIN"},
    };
    for (const Case& c : cases) {
        // Labels any failure with the case it came from.
        SCOPED_TRACE(c.name);
        writeIni(c.ini);
        const ConnectionSettings settings = readConnectionSettings(dir());
        EXPECT_EQ(settings.role, c.role);
        EXPECT_EQ(box(settings), QString::fromLatin1(c.box));
    }
}

// A relative database path of aliases.conf lies in the program's folder,
// whatever the working directory; a server's path, an absolute path and the
// engine's own aliases stay as written.
TEST_F(Settings, RelativeDatabasePathsLieInTheProgramsFolder) {
    // With this file present, the bare name "beside" is joined to the folder, while "employee",
    // which has no file there, goes to the engine unchanged.
    write("beside", "");
    const QString d = dir();
    struct Case {
        const char* target;
        QString expected;
    };
    // Relative paths are joined to the folder and normalised ("./data/../hotel.fdb" becomes d +
    // "hotel.fdb"). Drive paths, server prefixes, host/port forms, bracketed IPv6 and inet URLs
    // stay as written.
    const Case cases[] = {
        {"hotel.fdb", d + "hotel.fdb"},
        {"data/hotel.fdb", d + "data/hotel.fdb"},
        {"./data/../hotel.fdb", d + "hotel.fdb"},
        {"\xC3\x9A\xC4\x8D"
         "etn\xC3\xAD/hotel-\xC5\xBE.fdb",
         d + QStringLiteral("Účetní/hotel-ž.fdb")},
        {"beside", d + "beside"},
        {"employee", "employee"},
        {"/srv/hotel.fdb", "/srv/hotel.fdb"},
        {"C:\\Velmora\\hotel.fdb", "C:\\Velmora\\hotel.fdb"},
        {"server:hotel.fdb", "server:hotel.fdb"},
        {"localhost/3051:data/hotel.fdb", "localhost/3051:data/hotel.fdb"},
        {"[::1]/3051:hotel.fdb", "[::1]/3051:hotel.fdb"},
        {"inet://server:3051/hotel.fdb", "inet://server:3051/hotel.fdb"},
    };
    for (const Case& c : cases) {
        write("aliases.conf", QByteArray("VLH = ") + c.target + "\n");
        EXPECT_EQ(connectionStringFor("VLH", d), c.expected) << c.target;
    }
    // The name is not looked up as a path even though it looks like a relative file name.
    EXPECT_EQ(connectionStringFor("hotel.fdb", d), "hotel.fdb")
        << "a name aliases.conf does not know goes to Firebird unchanged";
}

} // namespace

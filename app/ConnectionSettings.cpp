/*
 * Reads the Params section of the settings file into the database's alias, user name and password,
 * each falling back to a build default. It then installs a resolver backed by the alias file
 * beside the program. The settings box text is returned only when the alias differs from the
 * default.
 */
#include "ConnectionSettings.h"

#include "AliasFile.h"
#include "BuildSettings.h"
#include "IniFile.h"

#include "Database.h"

namespace {
const QString Section = QStringLiteral("Params");
}

QString LoadConnectionSettings(Database& database, const QString& programDir) {
    const IniFile ini = IniFile::load(programDir + QLatin1String(SettingsFileName));
    database.setAliasName(
        ini.readString(Section, QStringLiteral("Alias"), QStringLiteral(VLH_DEFAULT_ALIAS)));
    database.params().setValue(
        QLatin1String(Database::UserNameParam),
        ini.readString(Section, QStringLiteral("User"), QStringLiteral(VLH_DEFAULT_USER)));
    database.params().setValue(
        QLatin1String(Database::PasswordParam),
        ini.readString(Section, QStringLiteral("Password"), QStringLiteral(VLH_DEFAULT_PASSWORD)));

    const AliasFile aliases = AliasFile::load(programDir + QLatin1String(AliasFile::FileName));
    // The lambda captures aliases by value, so the resolver keeps its own copy after this function
    // returns.
    database.setAliasResolver([aliases](const QString& alias) { return aliases.resolve(alias); });

    // Case matters here: "vlh" is not the default alias and gets the box.
    if (database.aliasName() == QLatin1String(VLH_DEFAULT_ALIAS))
        return QString();
    return settingsBoxText(database);
}

QString settingsBoxText(const Database& database) {
    // An empty password shows as nothing, and any other as eight asterisks whatever its length.
    const QString password = database.params().value(QLatin1String(Database::PasswordParam));
    // LF before CR, as the box has always shown it.
    return QStringLiteral("AliasName = ") + database.aliasName() + QStringLiteral("\n\r") +
           QStringLiteral("User name = ") +
           database.params().value(QLatin1String(Database::UserNameParam)) +
           QStringLiteral("\n\r") + QStringLiteral("Password = ") +
           (password.isEmpty() ? QString() : QStringLiteral("********"));
}

#include "ConnectionSettings.h"

#include "AliasFile.h"
#include "BuildSettings.h"
#include "IniFile.h"

namespace {

const QString Section = QStringLiteral("Params");

std::optional<QString> unlessEmpty(const QString& value) {
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

} // namespace

ConnectionSettings defaultConnectionSettings() {
    return {QStringLiteral(VLH_DEFAULT_ALIAS), unlessEmpty(QStringLiteral(VLH_DEFAULT_USER)),
            unlessEmpty(QStringLiteral(VLH_DEFAULT_PASSWORD))};
}

ConnectionSettings readConnectionSettings(const QString& programDir) {
    const ConnectionSettings defaults = defaultConnectionSettings();
    const IniFile ini = IniFile::load(programDir + QLatin1String(SettingsFileName));
    return {
        ini.readString(Section, QStringLiteral("Alias"), defaults.alias),
        unlessEmpty(ini.readString(Section, QStringLiteral("User"), defaults.user.value_or(""))),
        unlessEmpty(
            ini.readString(Section, QStringLiteral("Password"), defaults.password.value_or(""))),
        unlessEmpty(ini.readString(Section, QStringLiteral("Role"), QString()))};
}

QString connectionStringFor(const QString& alias, const QString& programDir) {
    return AliasFile::load(programDir + QLatin1String(AliasFile::FileName)).resolve(alias);
}

ProgramSettings readProgramSettings(const QString& programDir) {
    ConnectionSettings connection = readConnectionSettings(programDir);
    QString connectionString = connectionStringFor(connection.alias, programDir);
    return {std::move(connection), std::move(connectionString)};
}

bool settingsBoxIsDue(const ConnectionSettings& settings) {
    return settings.alias != defaultConnectionSettings().alias;
}

QString settingsBoxText(const ConnectionSettings& settings) {
    const bool password = settings.password && !settings.password->isEmpty();
    // LF before CR, as the box has always shown it.
    return QStringLiteral("AliasName = ") + settings.alias + QStringLiteral("\n\r") +
           QStringLiteral("User name = ") + settings.user.value_or(QString()) +
           QStringLiteral("\n\r") + QStringLiteral("Password = ") +
           (password ? QStringLiteral("********") : QString()) +
           (settings.role ? QStringLiteral("\n\rRole = ") + *settings.role : QString());
}

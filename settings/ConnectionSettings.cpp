/*
 * Turns DPH.ini and aliases.conf into what a connection needs. The build's defaults fill missing
 * keys, the alias is looked up in aliases.conf, and a relative target is placed in the program's
 * folder. Also gives the settings box's condition and text.
 */
#include "settings/ConnectionSettings.h"

#include "settings/AliasFile.h"
#include "settings/BuildSettings.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString Section = QStringLiteral("Params");

// An empty text, whether from the build or from DPH.ini, becomes nullopt.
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
    const AliasFile aliases = AliasFile::load(programDir + QLatin1String(AliasFile::FileName));
    // An alias absent from the file is handed on as written (resolve returns it unchanged) and is
    // never moved beside the program.
    if (!aliases.contains(alias))
        return aliases.resolve(alias);
    return besideProgram(aliases.resolve(alias), programDir);
}

QString besideProgram(const QString& target, const QString& programDir) {
    // A host (a server's connection string) or a root: as written.
    static const QRegularExpression Host(
        QStringLiteral(R"(^(?:[a-z0-9]+://|(?:\[[^\]]+\]|[^:/\\\[]{2,})(?:/[^:]+)?:))"));
    if (Host.match(target).hasMatch() || target.startsWith(QLatin1Char('/')) ||
        target.startsWith(QLatin1Char('\\')) || QDir::isAbsolutePath(target) ||
        (target.size() >= 2 && target[1] == QLatin1Char(':')))
        return target;
    // A bare word may be one of the engine's own aliases (databases.conf):
    // only a path, or a file of that name beside the program, is the
    // program's.
    const QString beside = programDir + target;
    // For example, "hotel.fdb" and "data/hotel.fdb" become cleaned paths under programDir, while
    // "hotel" does so only when such a file exists there.
    if (target.contains(QLatin1Char('/')) || target.contains(QLatin1Char('.')) ||
        QFileInfo::exists(beside))
        return QDir::cleanPath(beside);
    return target;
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

#include "check/ConnectFailure.h"

#include "backup/ServiceManager.h"
#include "db/Database.h"
#include "db/EngineError.h"
#include "settings/AliasFile.h"
#include "settings/ConnectionSettings.h"
#include "settings/IniFile.h"
#include "settings/SettingsFile.h"
#include "text/OneLine.h"
#include "update/HeldFile.h"
#include "update/UpdateLockHolder.h"

#include <QFileInfo>

#include <ibase.h>

namespace {

QString heldFileMessage(const QString& file) {
    const UpdateLockHolder holder = holderOfFile(file);
    // This tool's own runs end by themselves: the operator waits for them.
    const QList<FileUser> users = otherProcessesWithFileOpen(file);
    return fileKeptOpenMessage(file, holder.user, holder.program, holder.pid,
                               QStringLiteral("kontrolu"),
                               !users.isEmpty() && endsByItself(users.first()));
}

// Where the value of a key of DPH.ini came from: the file, or the default
// because the file or the key is not there.
QString settingSource(const QString& settingsDir, const QString& key) {
    const QString path = settingsDir + QLatin1String(SettingsFileName);
    if (const std::optional<QString> problem = settingsFileProblem(path))
        return QStringLiteral("výchozí, %1 %2").arg(path, *problem);
    if (!QFileInfo(path).isFile())
        return QStringLiteral("výchozí, %1 nenalezen").arg(path);
    // As the settings are read: the first section of the name counts.
    for (const IniFile::Section& section : IniFile::load(path).sections()) {
        if (section.name.compare(QLatin1String("Params"), Qt::CaseInsensitive) != 0)
            continue;
        for (const IniFile::Entry& entry : section.entries)
            if (entry.key.compare(key, Qt::CaseInsensitive) == 0)
                return QStringLiteral("z %1").arg(path);
        break;
    }
    return QStringLiteral("výchozí, v %1 chybí").arg(path);
}

QString targetSource(const Database& database, const QString& settingsDir) {
    const QString path = settingsDir + QLatin1String(AliasFile::FileName);
    if (AliasFile::load(path).contains(database.settings().alias))
        return QStringLiteral("připojovací řetězec %1 (z %2)")
            .arg(database.connectionString(), path);
    return QStringLiteral("v %1 není, předán Firebirdu beze změny").arg(path);
}

} // namespace

QString connectFailureMessage(const Database& database, const QString& settingsDir,
                              const EngineError& error) {
    // The embedded engine lets one program at a time have a file; the
    // server lets none open it while it has it.
    if (error.mentions(isc_already_opened) && QFileInfo(database.connectionString()).isFile())
        return heldFileMessage(database.connectionString());

    const ConnectionSettings& settings = database.settings();
    QString out =
        QStringLiteral("Nelze se připojit k databázi. Alias %1 (%2), %3; uživatel %4 (%5)")
            .arg(settings.alias, settingSource(settingsDir, QStringLiteral("Alias")),
                 targetSource(database, settingsDir),
                 settings.user.value_or(QStringLiteral("(žádný)")),
                 settingSource(settingsDir, QStringLiteral("User")));
    // A role has no default: it can only come from DPH.ini.
    if (settings.role)
        out += QStringLiteral(", role %1").arg(*settings.role);
    // A database shut down in full mode lets no one attach; in the other
    // modes only its owner and SYSDBA (the pre-flight then finds it).
    if (error.mentions(isc_shutdown))
        out +=
            QStringLiteral(". Databáze je vypnutá (shutdown); zapněte ji příkazem gfix -online %1")
                .arg(ServiceManager::fileOf(database.connectionString()));
    else
        out += QStringLiteral(". Ověřte, že server databáze běží a je z tohoto počítače "
                              "dosažitelný a že alias, uživatel, heslo a role výše jsou správné; "
                              "pak spusťte kontrolu znovu");
    // Firebird's reason is English: it follows the Czech sentences.
    return out + QStringLiteral(". Firebird: ") + oneLine(error.message(), 1000);
}

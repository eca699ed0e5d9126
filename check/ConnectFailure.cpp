#include "ConnectFailure.h"

#include "AliasFile.h"
#include "ConnectionSettings.h"
#include "Database.h"
#include "EngineError.h"
#include "OneLine.h"
#include "UpdateLockHolder.h"

#include <QFileInfo>

#include <ibase.h>

namespace {

QString heldFileMessage(const QString& file) {
    const UpdateLockHolder holder = holderOfFile(file);
    return QStringLiteral("Databázový soubor %1 má otevřený jiný program tohoto počítače: "
                          "uživatel %2, program %3 (PID %4). Ukončete ho a spusťte kontrolu "
                          "znovu.")
        .arg(file, holder.user, holder.program, holder.pid);
}

QString settingsSource(const QString& settingsDir) {
    const QString path = settingsDir + QLatin1String(SettingsFileName);
    return QFileInfo(path).isFile() ? QStringLiteral("z %1").arg(path)
                                    : QStringLiteral("výchozí, %1 nenalezen").arg(path);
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
    const QString source = settingsSource(settingsDir);
    QString out = QStringLiteral("Nelze se připojit k databázi. Alias %1 (%2), %3; uživatel %4")
                      .arg(settings.alias, source, targetSource(database, settingsDir),
                           settings.user.value_or(QStringLiteral("(žádný)")));
    if (settings.role)
        out += QStringLiteral(", role %1").arg(*settings.role);
    return out + QStringLiteral(" (%1). Firebird: ").arg(source) + oneLine(error.message());
}

#include "backup/RestorePlacement.h"

#include "backup/ServiceManager.h"
#include "text/ShellWord.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

const QString Heading = QStringLiteral("Nasazení obnovené databáze (nejdříve ukončete na všech "
                                       "počítačích všechny programy, které s databází pracují):\n");

QString quotedWords(const QStringList& words) {
    QStringList quoted;
    for (const QString& w : words)
        quoted << shellWord(w);
    return quoted.join(QLatin1Char(' '));
}

QString command(const QStringList& words) {
    return QStringLiteral("  ") + quotedWords(words) + QLatin1Char('\n');
}

// words, run only while first and second are one file: the step before
// has been done, and has not been undone or overtaken since.
QString guarded(const QString& first, const QString& second, const QStringList& words) {
    return QStringLiteral("  [ %1 -ef %2 ] && ").arg(shellWord(first), shellWord(second)) +
           quotedWords(words) + QLatin1Char('\n');
}

bool isPath(const QString& file) {
    return file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\'));
}

// "<database name without .fdb>-pred-obnovou.fdb" beside it, or the first
// "-pred-obnovou-N.fdb" that is not taken.
QString keptName(const QString& databaseFile, const std::function<bool(const QString&)>& taken) {
    QString base = databaseFile;
    if (base.endsWith(QLatin1String(".fdb"), Qt::CaseInsensitive))
        base.chop(4);
    base += QStringLiteral("-pred-obnovou");
    QString name = base + QStringLiteral(".fdb");
    for (int n = 2; taken && taken(name) && n < 1000; ++n)
        name = base + QStringLiteral("-%1.fdb").arg(n);
    return name;
}

// The commands that put restoredFile in databaseFile's place (paths of the
// computer they run on).
QString commands(const QString& databaseFile, const QString& restoredFile, bool databaseExists,
                 const std::function<bool(const QString&)>& taken) {
    if (!databaseExists)
        // ln never overwrites; the restored name goes only once the
        // database's name is the restored file.
        return command({QStringLiteral("ln"), restoredFile, databaseFile}) +
               guarded(restoredFile, databaseFile, {QStringLiteral("rm"), restoredFile});
    const QString kept = keptName(databaseFile, taken);
    return command({QStringLiteral("chown"), QStringLiteral("--reference=") + databaseFile,
                    restoredFile}) +
           command({QStringLiteral("chmod"), QStringLiteral("--reference=") + databaseFile,
                    restoredFile}) +
           command({QStringLiteral("ln"), databaseFile, kept}) +
           guarded(databaseFile, kept,
                   {QStringLiteral("mv"), QStringLiteral("-T"), restoredFile, databaseFile});
}

QString aliasLine(const QString& where, const QString& alias, const QString& target) {
    return QStringLiteral("  %1 %2 = %3\n").arg(where, alias, target);
}

} // namespace

QString placementInstructions(const QString& alias, const QString& connectionString,
                              const QString& restoredFile, bool databaseExists,
                              const std::function<bool(const QString&)>& taken) {
    const QString databaseFile = ServiceManager::fileOf(connectionString);
    QString out = Heading;
    if (ServiceManager::isLocal(connectionString) && isPath(databaseFile))
        return out + commands(databaseFile, restoredFile, databaseExists, taken);
    const bool serverPath = databaseFile.startsWith(QLatin1Char('/'));
    if (!ServiceManager::isLocal(connectionString) && serverPath) {
        out += QStringLiteral("na serveru (správce serveru, v příkazovém řádku serveru):\n");
        out += commands(databaseFile, restoredFile, true, taken);
        out += QStringLiteral("nebo, bez přesunu souborů, připojte hotelovou aplikaci i tento "
                              "program k obnovenému souboru:\n");
    } else if (!ServiceManager::isLocal(connectionString) && isPath(databaseFile)) {
        out += QStringLiteral("na serveru (správce serveru): soubor %1 přejmenujte na %2 a "
                              "soubor %3 na %1\n")
                   .arg(databaseFile, keptName(databaseFile, taken), restoredFile);
        out += QStringLiteral("nebo, bez přesunu souborů, připojte hotelovou aplikaci i tento "
                              "program k obnovenému souboru:\n");
    }
    // The connection names an alias of the server (or, for this computer,
    // of its own databases.conf): the hotel application opens the database
    // by the same alias, and the alias can point at the restored file, for
    // the hotel application and this program alike.
    if (!isPath(databaseFile))
        return out + aliasLine(ServiceManager::isLocal(connectionString)
                                   ? QStringLiteral("v databases.conf Firebirdu tohoto počítače "
                                                    "(pro hotelovou aplikaci i tento program):")
                                   : QStringLiteral("v databases.conf serveru (pro hotelovou "
                                                    "aplikaci i tento program):"),
                               databaseFile, restoredFile);
    out += aliasLine(QStringLiteral("v aliases.conf vedle programu:"), alias,
                     ServiceManager::databaseOnSameServer(connectionString, restoredFile));
    return out;
}

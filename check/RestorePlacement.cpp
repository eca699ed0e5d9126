#include "RestorePlacement.h"

#include "ServiceManager.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

const QString Heading = QStringLiteral("Nasazení obnovené databáze (nejdříve ukončete na všech "
                                       "počítačích všechny programy, které s databází pracují):\n");

// A word for a POSIX shell: as it is when it holds nothing the shell would
// read otherwise, else in single quotes.
QString shellWord(const QString& word) {
    static const QRegularExpression Plain(QStringLiteral(R"(^[A-Za-z0-9_./+:=@%,-]+$)"));
    if (Plain.match(word).hasMatch())
        return word;
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString command(const QStringList& words) {
    QStringList quoted;
    for (const QString& w : words)
        quoted << shellWord(w);
    return QStringLiteral("  ") + quoted.join(QLatin1Char(' ')) + QLatin1Char('\n');
}

bool isPath(const QString& file) {
    return file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\'));
}

// "<database name without .fdb>-pred-obnovou.fdb" beside it.
QString keptName(const QString& databaseFile) {
    QString base = databaseFile;
    if (base.endsWith(QLatin1String(".fdb"), Qt::CaseInsensitive))
        base.chop(4);
    return base + QStringLiteral("-pred-obnovou.fdb");
}

QString aliasLine(const QString& where, const QString& alias, const QString& target) {
    return QStringLiteral("  %1 %2 = %3\n").arg(where, alias, target);
}

} // namespace

QString placementInstructions(const QString& alias, const QString& connectionString,
                              const QString& restoredFile, bool databaseExists) {
    const QString databaseFile = ServiceManager::fileOf(connectionString);
    if (ServiceManager::isLocal(connectionString) && isPath(databaseFile)) {
        QString out = Heading;
        if (databaseExists) {
            out += command({QStringLiteral("chown"), QStringLiteral("--reference=") + databaseFile,
                            restoredFile});
            out += command({QStringLiteral("chmod"), QStringLiteral("--reference=") + databaseFile,
                            restoredFile});
            // -n: neither move overwrites anything; should the first find its
            // name taken, the second finds the database still in its place.
            out += command(
                {QStringLiteral("mv"), QStringLiteral("-n"), databaseFile, keptName(databaseFile)});
        }
        out += command({QStringLiteral("mv"), QStringLiteral("-n"), restoredFile, databaseFile});
        return out;
    }
    QString out = Heading;
    out += aliasLine(QStringLiteral("v aliases.conf vedle programu:"), alias,
                     ServiceManager::databaseOnSameServer(connectionString, restoredFile));
    // The connection names an alias of the server (or, for this computer,
    // of its own databases.conf): that alias can point at the restored file.
    if (!isPath(databaseFile))
        out += aliasLine(ServiceManager::isLocal(connectionString)
                             ? QStringLiteral("nebo v databases.conf Firebirdu tohoto počítače:")
                             : QStringLiteral("nebo v databases.conf serveru:"),
                         databaseFile, restoredFile);
    return out;
}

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

// Steps joined into one command for the shell, one step a line: each runs
// only when every step before it succeeded, so the chain stops at the first
// that fails, whatever the operator pastes it into.
QString chain(const QStringList& steps) {
    return QStringLiteral("  ") + steps.join(QStringLiteral(" && \\\n  ")) + QLatin1Char('\n');
}

QString step(const QStringList& words) {
    return quotedWords(words);
}

// true only while first and second are one file: the step before has been
// done, and has not been undone or overtaken since.
QString same(const QString& first, const QString& second) {
    return QStringLiteral("[ %1 -ef %2 ]").arg(shellWord(first), shellWord(second));
}

// The folder part of a path (either separator), with its separator.
QString folderOf(const QString& path) {
    const qsizetype slash =
        qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return slash < 0 ? QString() : path.left(slash + 1);
}

bool isPath(const QString& file) {
    return file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\'));
}

// "<database name without .fdb><suffix>.fdb" beside it, or the first
// "<suffix>-N.fdb" that is not taken.
QString besideDatabase(const QString& databaseFile, const QString& suffix,
                       const std::function<bool(const QString&)>& taken) {
    QString base = databaseFile;
    if (base.endsWith(QLatin1String(".fdb"), Qt::CaseInsensitive))
        base.chop(4);
    base += suffix;
    QString name = base + QStringLiteral(".fdb");
    for (int n = 2; taken && taken(name) && n < 1000; ++n)
        name = base + QStringLiteral("-%1.fdb").arg(n);
    return name;
}

// "<database>-pred-obnovou.fdb": where the old file is kept.
QString keptName(const QString& databaseFile, const std::function<bool(const QString&)>& taken) {
    return besideDatabase(databaseFile, QStringLiteral("-pred-obnovou"), taken);
}

// The command that puts restoredFile in databaseFile's place (paths of the
// computer it runs on), one chain that stops at the first step that fails.
// The hotel's name is never without a complete file: the last step is one
// rename within the database's folder, which a full disk cannot cut short.
// A restored file in another folder (maybe another file system, where a
// rename would be a copy under the hotel's name) is first copied beside the
// database under a name of its own, and removed if the copy fails. Before
// the rename the old file gets a second name, which a name that is taken
// refuses; a failed step after it leaves the database under its name and
// that second name, which the operator removes (rm) before trying again.
QString commands(const QString& databaseFile, const QString& restoredFile, bool databaseExists,
                 const std::function<bool(const QString&)>& taken) {
    QStringList steps;
    QString placed = restoredFile;
    const bool staged = folderOf(restoredFile) != folderOf(databaseFile);
    if (staged) {
        placed = besideDatabase(databaseFile, QStringLiteral("-nasazovana"), taken);
        const QString word = shellWord(placed);
        steps << QStringLiteral("[ ! -e %1 ] && [ ! -L %1 ]").arg(word)
              << QStringLiteral("{ cp -T %1 %2 || { rm -f %2; false; }; }")
                     .arg(shellWord(restoredFile), word)
              << step({QStringLiteral("sync"), placed});
    }
    if (!databaseExists) {
        // ln never overwrites; the restored name goes only once the
        // database's name is the restored file.
        steps << step({QStringLiteral("ln"), placed, databaseFile}) << same(placed, databaseFile)
              << step({QStringLiteral("rm"), placed});
    } else {
        const QString kept = keptName(databaseFile, taken);
        steps << step({QStringLiteral("ln"), databaseFile, kept})
              << step({QStringLiteral("chown"), QStringLiteral("--reference=") + databaseFile,
                       placed})
              << step({QStringLiteral("chmod"), QStringLiteral("--reference=") + databaseFile,
                       placed})
              << same(databaseFile, kept)
              << step({QStringLiteral("mv"), QStringLiteral("-T"), placed, databaseFile});
    }
    if (staged)
        steps << step({QStringLiteral("rm"), restoredFile});
    return chain(steps);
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

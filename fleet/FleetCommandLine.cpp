/*
 * Parses the fleet tool's arguments into a FleetCommandLine in one pass. Options set fields, other
 * words are collected as positionals, and the first problem met becomes error while later problems
 * are ignored. After the loop, exactly two positionals must remain: the inventory and the command
 * name. defaultOutDir derives the results folder beside the inventory, and fleetHelpText returns
 * the Czech usage text.
 */
#include "fleet/FleetCommandLine.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Accepts only text that toInt reads completely as an int within [minimum, maximum]. On failure
// value is left untouched, so the field keeps what it held before.
bool readNumber(const QString& text, int minimum, int maximum, int* value) {
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < minimum || number > maximum)
        return false;
    *value = number;
    return true;
}

} // namespace

FleetCommandLine FleetCommandLine::parse(const QStringList& arguments) {
    FleetCommandLine line;
    QStringList positional;
    // i is shared with takeValue, which advances it past a consumed value.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        QString value;
        bool hasValue = false;
        // Only a double-dash word containing = is split. "--jobs=8" gives the name --jobs and the
        // value 8; section(…, 1) keeps everything after the first =, so "--out=a=b" gives a=b.
        if (argument.startsWith(QLatin1String("--")) && argument.contains(QLatin1Char('='))) {
            value = argument.section(QLatin1Char('='), 1);
            argument = argument.section(QLatin1Char('='), 0, 0);
            hasValue = true;
        }
        // Uses the inline value if there is one, otherwise consumes the next argument, so "--jobs
        // 8" takes two slots. It fails when no argument is left.
        auto takeValue = [&]() -> bool {
            if (hasValue)
                return true;
            if (i + 1 >= arguments.size())
                return false;
            value = arguments[++i];
            return true;
        };
        // Only the first error is kept, so the message names the earliest bad argument.
        auto bad = [&](const QString& what) {
            if (line.error.isEmpty())
                line.error = what;
        };
        // Help does not stop the loop; only the checks after the loop are skipped.
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            line.help = true;
        } else if (argument == QLatin1String("--jobs")) {
            // For example, "--jobs 0", "--jobs x" and a --jobs at the end of the list all give the
            // same message.
            if (!takeValue() || !readNumber(value, 1, 256, &line.jobs))
                bad(QStringLiteral("--jobs chce počet souběžných hotelů od 1 do 256."));
        } else if (argument == QLatin1String("--jobs-per-server")) {
            if (!takeValue() || !readNumber(value, 1, 256, &line.jobsPerServer))
                bad(QStringLiteral("--jobs-per-server chce počet hotelů jednoho serveru najednou "
                                   "od 1 do 256."));
        } else if (argument == QLatin1String("--canary")) {
            // Zero is allowed here, unlike for the job counts.
            if (!takeValue() || !readNumber(value, 0, 100000, &line.canary))
                bad(QStringLiteral("--canary chce počet hotelů (0 a víc)."));
        } else if (argument == QLatin1String("--timeout-per-hotel")) {
            // The upper bound is one week in seconds, 604800.
            if (!takeValue() || !readNumber(value, 1, 7 * 24 * 3600, &line.timeoutSeconds))
                bad(QStringLiteral("--timeout-per-hotel chce počet sekund (1 a víc)."));
        } else if (argument == QLatin1String("--hotel")) {
            // The option may be repeated, and each occurrence adds a name. An empty value such as
            // "--hotel=" is an error.
            if (!takeValue() || value.isEmpty())
                bad(QStringLiteral("--hotel chce jméno hotelu."));
            else
                line.hotels << value;
        } else if (argument == QLatin1String("--out")) {
            if (!takeValue() || value.isEmpty())
                bad(QStringLiteral("--out chce složku pro výsledky."));
            else
                line.outDir = value;
        } else if (argument == QLatin1String("--again") && !hasValue) {
            line.again = true;
        } else if (argument == QLatin1String("--json") && !hasValue) {
            line.json = true;
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            // Flags given with a value, such as "--json=1", also end up here. The message quotes
            // the argument as typed, value included.
            bad(QStringLiteral("Neznámá volba %1.").arg(arguments[i]));
        } else {
            // A lone "-" is not taken as an option and counts as a positional.
            positional << argument;
        }
    }
    // With help set, the positional checks are skipped, though an option error may already be
    // recorded.
    if (line.help)
        return line;
    // Any count other than two is an error, unless an option error came first.
    if (positional.size() != 2) {
        if (line.error.isEmpty())
            line.error = QStringLiteral("Zadejte inventář a příkaz.");
        return line;
    }
    line.inventory = positional[0];
    const std::optional<Fleet::Command> command = Fleet::commandFromName(positional[1]);
    // inventory is already set even when the command name is unknown; only error tells the caller.
    if (!command)
        line.error = QStringLiteral("Neznámý příkaz %1 (preflight, backup, update, stock, verify "
                                    "nebo all).")
                         .arg(positional[1]);
    else
        line.command = *command;
    return line;
}

// completeBaseName drops only the last suffix, so "a.b.ini" gives a.b. When nothing is dropped
// ("hotels") or nothing is left (".ini"), .fleet is appended to the whole name, so the folder
// never takes the inventory's own path.
QString defaultOutDir(const QString& inventory) {
    const QFileInfo info(inventory);
    QString name = info.completeBaseName();
    if (name.isEmpty() || name == info.fileName())
        name = info.fileName() + QStringLiteral(".fleet");
    // absolutePath resolves against the current directory, so a relative inventory still yields an
    // absolute folder beside it.
    return QDir(info.absolutePath()).filePath(name);
}

// The option ranges, defaults, exit codes and command names stated here describe what parse and
// the runner do, so they must change together with that code.
QString fleetHelpText() {
    return QStringLiteral(
        "Použití: vlhdph2013-fleet INVENTÁŘ PŘÍKAZ [volby]\n"
        "\n"
        "Provede kontroly a aktualizaci DPH 2013 v databázích mnoha hotelů: každý hotel\n"
        "ve vlastním procesu, nejvýš N najednou, s hlášením za každý hotel.\n"
        "\n"
        "INVENTÁŘ  soubor INI, jedna sekce na hotel ([jméno]: písmena, číslice, - a _)\n"
        "          s klíči database (připojovací řetězec Firebirdu, povinný), user,\n"
        "          password, role; sekce [defaults] dává user, password a role hotelům,\n"
        "          které je neuvádějí. Soubor s heslem smí číst jen vlastník (chmod go-rwx).\n"
        "\n"
        "Příkazy:\n"
        "  preflight   kontrola před aktualizací (vlhdph2013-check preflight)\n"
        "  backup      záloha na serveru s kontrolou obnovou (backup --check)\n"
        "  update      celá aktualizace jako vlhdph2013 v automatickém režimu; hotel bez\n"
        "              zkontrolované zálohy v této složce se nejdřív zálohuje\n"
        "  stock       aktualizace skladových položek a rautů; jen když server hotelu\n"
        "              má datum 1.1.2013 nebo pozdější, jinak hotel čeká (pending)\n"
        "  verify      kontrola po aktualizaci (vlhdph2013-check verify)\n"
        "  all         u každého hotelu postupně všech pět; hotel se zastaví\n"
        "              u první části, která neskončí dobře\n"
        "\n"
        "V jedné složce výsledků se část, která u hotelu jednou skončila dobře, znovu\n"
        "nespustí, ať ji spustil kterýkoli příkaz (kontrola před a po se na vyžádání\n"
        "jménem spustí znovu); zálohu a aktualizaci tak hotel dostane jednou a záloha\n"
        "vždy předchází aktualizaci. --again začne znovu od začátku.\n"
        "\n"
        "Volby:\n"
        "  --jobs N                 nejvýš N hotelů najednou (výchozí 4)\n"
        "  --jobs-per-server N      nejvýš N hotelů jednoho serveru najednou (výchozí 2;\n"
        "                           server podle připojovacího řetězce: počítač a port,\n"
        "                           databáze bez serveru = tento počítač)\n"
        "  --canary N               nejdřív jen prvních N hotelů inventáře; neskončí-li\n"
        "                           některý z nich dobře, ostatních se nic nedotkne\n"
        "  --hotel JMÉNO            jen tento hotel (lze opakovat)\n"
        "  --out SLOŽKA             kam psát výsledky (výchozí: složka vedle inventáře\n"
        "                           pojmenovaná po něm, hotels.ini -> hotels/)\n"
        "  --timeout-per-hotel S    hotel, který běží déle než S sekund, se ukončí\n"
        "                           (výchozí 3600)\n"
        "  --again                  spustit všechny části příkazu znovu, i ty, které\n"
        "                           v této složce už skončily dobře (nová záloha!)\n"
        "  --json                   na konci vypsat report.json místo shrnutí\n"
        "\n"
        "Výsledky: SLOŽKA/report.json, SLOŽKA/report.html a za každý hotel\n"
        "SLOŽKA/<hotel>/VLHDPH2013.log a zprávy kontrol (preflight.json, backup.json,\n"
        "verify.json).\n"
        "\n"
        "Stavy hotelu: ok, findings, failed, held (databázi drží jiný běh), skipped,\n"
        "pending (sklad čeká na 1.1.2013), interrupted, timed_out.\n"
        "\n"
        "SIGINT, SIGTERM a SIGHUP se jednou předají běžícím hotelům (dokončí\n"
        "rozpracovaný příkaz), žádný další hotel nezačne; druhý signál ukončí vše hned.\n"
        "\n"
        "Složku výsledků smí používat jen jeden běh najednou; fleet odmítne složku, která\n"
        "je symbolický odkaz, patří jinému uživateli nebo do ní smějí psát jiní.\n"
        "\n"
        "Návratový kód:\n"
        "  0        všechny vybrané hotely skončily dobře nebo čekají na 1.1.2013\n"
        "  1        alespoň jeden ne (shrnutí je vypíše i s tím, co udělat)\n"
        "  2        chybný inventář, složka výsledků nebo použití; nic nebylo provedeno\n"
        "  3        složku výsledků právě používá jiný běh (hlášení uvede jeho proces)\n"
        "  128 + n  ukončeno signálem n\n");
}

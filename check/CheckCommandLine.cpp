/*
 * Turns the program's arguments into a CommandLine and supplies the text of --help. parse first
 * takes --json out wherever it stands, reads the first remaining word as the command, then walks
 * the rest in order and stops at the first bad one; the command it set stays in the result even
 * when an error is set. helpText only fills the program name into a fixed text.
 */
#include "check/CheckCommandLine.h"

#include "backup/Restore.h"

// Example: "backup --json x.fbk --check" gives json true, command Backup, backupFile "x.fbk" and
// check true; "restore a.fbk b.fdb c" gives the error "Nadbytečný argument: c." with both files
// already set.
CommandLine CommandLine::parse(const QStringList& arguments) {
    CommandLine line;
    // Even a wrong command line is answered in JSON when JSON was asked for,
    // wherever --json stands, before a command or in place of one.
    const QString jsonOption = QStringLiteral("--json");
    line.json = arguments.contains(jsonOption);
    QStringList words = arguments;
    words.removeAll(jsonOption);
    // Only "--json" on the command line ends here with json true, so even the missing command is
    // reported as JSON.
    if (words.isEmpty()) {
        line.error = QStringLiteral("Chybí příkaz.");
        return line;
    }
    const QString command = words.first();
    const QStringList options = words.mid(1);
    // The word "help" counts only as the command; after a command only --help and -h ask for help.
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        line.command = Command::Help;
        return line;
    }
    if (command == QLatin1String("preflight"))
        line.command = Command::Preflight;
    else if (command == QLatin1String("backup"))
        line.command = Command::Backup;
    else if (command == QLatin1String("restore"))
        line.command = Command::Restore;
    else if (command == QLatin1String("verify"))
        line.command = Command::Verify;
    else {
        line.error = QStringLiteral("Neznámý příkaz: ") + command + QLatin1Char('.');
        return line;
    }

    for (const QString& arg : options) {
        // Help after the command wins over everything but an error from an earlier argument, since
        // the loop has already returned on that.
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            line.command = Command::Help;
            return line;
        } else if (arg == QLatin1String("--check") && line.command == Command::Backup) {
            line.check = true;
        } else if (arg == QLatin1String(OtherDatabaseOption) && line.command == Command::Restore) {
            line.otherDatabase = true;
        } else if (arg.startsWith(QLatin1Char('-'))) {
            line.error = QStringLiteral("Neznámý přepínač: ") + arg + QLatin1Char('.');
        } else if ((line.command == Command::Backup || line.command == Command::Restore) &&
                   line.backupFile.isEmpty()) {
            line.backupFile = arg;
        } else if (line.command == Command::Restore && line.restoreTarget.isEmpty()) {
            line.restoreTarget = arg;
        } else {
            line.error = QStringLiteral("Nadbytečný argument: ") + arg + QLatin1Char('.');
        }
        if (!line.error.isEmpty())
            return line;
    }
    // backup may leave its file empty for the default name; restore cannot.
    if (line.command == Command::Restore && line.backupFile.isEmpty())
        line.error = QStringLiteral("Chybí soubor zálohy: restore SOUBOR [CÍL].");
    return line;
}

// %1 in the text is replaced by programName; nothing else varies.
QString helpText(const QString& programName) {
    return QStringLiteral(
               "Použití: %1 PŘÍKAZ [--json]\n"
               "\n"
               "Kontrola databáze hotelu před aktualizací DPH 2013 a po ní. Připojuje se stejně\n"
               "jako vlhdph2013 (DPH.ini a aliases.conf vedle programu), nikdy se na nic neptá\n"
               "a databázi jen čte; zálohování zapisuje pouze soubor zálohy a jeho počty\n"
               "(<záloha>.pocty), obnova jen novou databázi.\n"
               "\n"
               "Příkazy:\n"
               "  preflight            Před aktualizací: server a databáze, další připojení\n"
               "                       k databázi, potřebné objekty a co který krok změní.\n"
               "  backup [SOUBOR] [--check]\n"
               "                       Záloha službou serveru (jako gbak), zapsaná tam, kde běží\n"
               "                       server; bez SOUBORU vedle databáze jako\n"
               "                       <databáze>-RRRRMMDD-HHMMSS-mmm-<PID>.fbk. --check zálohu\n"
               "                       obnoví do dočasné databáze a porovná počty řádků.\n"
               "  restore SOUBOR [CÍL] [--other-database]\n"
               "                       Obnoví zálohu službou serveru do nové databáze CÍL, bez\n"
               "                       CÍLE vedle zálohy jako <záloha bez .fbk>-obnova.fdb;\n"
               "                       existující soubor ani databázi nepřepíše. Zálohu, která\n"
               "                       se od zálohování změnila (velikost, SHA-256), neúplnou\n"
               "                       nebo poškozenou zálohu odmítne (kód 2); jak obnovenou\n"
               "                       databázi nasadit, vypíše jen po obnově, která prošla\n"
               "                       všemi kontrolami, a jen pro databázi, ze které záloha\n"
               "                       je (jinak kód 1); --other-database je vypíše i pro\n"
               "                       databázi připojení, když záloha není z ní.\n"
               "  verify               Po aktualizaci (celý běh a aktualizace skladu): řádky se\n"
               "                       starými sazbami, sazby ve FBS_VAT, procedury a trigger.\n"
               "\n"
               "Přepínače:\n"
               "  --json               Jeden objekt JSON místo textové zprávy.\n"
               "  --help               Tato nápověda.\n"
               "\n"
               "Návratový kód: 0 vše v pořádku, 1 nálezy (zpráva říká které), 2 nelze se\n"
               "připojit, chybné použití, zálohu nelze zapsat nebo obnovit (cíl obnovy\n"
               "existuje nebo jej nelze zapsat, záloha je neúplná či poškozená).\n")
        .arg(programName);
}

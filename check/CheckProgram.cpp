/*
 * Runs one command of the check program and returns its exit code. The string-list overload parses
 * the arguments. The other answers help, rejects a usage error, reads the program settings and
 * builds a Database, then hands it to run, which does the preflight, verify, backup or restore and
 * writes the report as JSON or text. Every error that ends the program goes through fail. An
 * EngineError becomes a connect-failure message when the database never attached, or otherwise a
 * message naming the target.
 */
#include "check/CheckProgram.h"

#include "backup/Backup.h"
#include "backup/Restore.h"
#include "check/CheckCommandLine.h"
#include "check/ConnectFailure.h"
#include "check/ConsoleProgress.h"
#include "check/ProgramOutput.h"
#include "check/ReportJson.h"
#include "check/ReportText.h"
#include "db/Database.h"
#include "db/EngineError.h"
#include "db/ReadOnlyQueries.h"
#include "inspect/Finding.h"
#include "inspect/Preflight.h"
#include "inspect/Verify.h"
#include "settings/ConnectionSettings.h"

#include <exception>

namespace {

// Always returns ExitFailure, so a caller can end with return fail(...). A command that failed can
// pass its whole result object as json, so a JSON reader still gets its fields instead of a bare
// error.
int fail(const CommandLine& line, const QString& message, std::FILE* out, std::FILE* err,
         const QByteArray& json = QByteArray()) {
    writeError(line.json, message, out, err, json);
    return ExitFailure;
}

// Each command chooses its own exit code: ExitOk when its report is clean, ExitFindings when it
// has findings. Its query errors are thrown as exceptions, which runCheckProgram catches.
int run(const CommandLine& line, Database& database, std::FILE* out, std::FILE* err) {
    switch (line.command) {
    case CommandLine::Command::Preflight: {
        const PreflightReport report = runPreflight(database);
        writeOut(out, line.json ? preflightJson(report) : preflightText(report).toUtf8());
        return report.ready() ? ExitOk : ExitFindings;
    }
    case CommandLine::Command::Verify: {
        const VerifyReport report = runVerify(database);
        writeOut(out, line.json ? verifyJson(report) : verifyText(report).toUtf8());
        return report.ok() ? ExitOk : ExitFindings;
    }
    case CommandLine::Command::Backup: {
        // JSON output gets Silent progress, so that out holds nothing but the one JSON object.
        ConsoleProgress progress(
            line.json ? ConsoleProgress::Style::Silent : ConsoleProgress::styleFor(out), out);
        const BackupResult result =
            runBackup(database, BackupOptions{line.backupFile, line.check}, progress);
        if (!result.written)
            return fail(line, result.error, out, err, backupJson(result));
        writeOut(out, line.json ? backupJson(result) : backupText(result).toUtf8());
        // The report names them among its findings; standard error, which a
        // scheduled task mails, names them too.
        if (!line.json && !result.leftBehind.isEmpty())
            writeOut(err, (CheckProgramName +
                           QStringLiteral(": Na serveru může zůstat (smažte ručně): ") +
                           result.leftBehind.join(QStringLiteral(", ")) + QLatin1Char('\n'))
                              .toUtf8());
        // A written backup with findings, such as a failed check, still exits with 1, not 2.
        return result.findings.isEmpty() ? ExitOk : ExitFindings;
    }
    case CommandLine::Command::Restore: {
        ConsoleProgress progress(
            line.json ? ConsoleProgress::Style::Silent : ConsoleProgress::styleFor(out), out);
        const RestoreResult result = runRestore(
            database, RestoreOptions{line.backupFile, line.restoreTarget, line.otherDatabase},
            progress);
        if (!result.restored)
            return fail(line, result.error, out, err, restoreJson(result));
        // Restored means every check passed: there is no restore with
        // findings to put in place.
        writeOut(out, line.json ? restoreJson(result) : restoreText(result).toUtf8());
        // Restored, but not shown to be of the connection's database: the
        // report says why there is nothing to put in place.
        return result.placementWithheld.isEmpty() ? ExitOk : ExitFindings;
    }
    case CommandLine::Command::None:
    case CommandLine::Command::Help:
        break;
    }
    // Only None gets here: runCheckProgram answers Help before it calls run.
    return ExitFailure;
}

} // namespace

int runCheckProgram(const QStringList& arguments, const QString& settingsDir, std::FILE* out,
                    std::FILE* err) {
    return runCheckProgram(CommandLine::parse(arguments), settingsDir, out, err);
}

int runCheckProgram(const CommandLine& line, const QString& settingsDir, std::FILE* out,
                    std::FILE* err) {
    // Help is answered before any settings are read or any connection is made.
    if (line.command == CommandLine::Command::Help) {
        writeOut(out, helpText(CheckProgramName).toUtf8());
        return ExitOk;
    }
    // A usage error ends the program with code 2 and a pointer to --help.
    if (!line.error.isEmpty())
        return fail(line,
                    line.error + QStringLiteral(" Nápověda: ") + CheckProgramName +
                        QStringLiteral(" --help"),
                    out, err);

    // The update program shows a box for an alias other than the default
    // one; this program never waits for anyone, and its report names the
    // alias instead.
    const ProgramSettings settings = readProgramSettings(settingsDir);
    // Attaching happens later: ReadOnlyQueries opens the database when a command first queries it.
    // That is why connected() in the catch below tells a failed attach apart from a refused query.
    Database database(settings.connection, settings.connectionString);
    try {
        return run(line, database, out, err);
    } catch (const EngineError& error) {
        if (!database.connected())
            return fail(line, connectFailureMessage(database, settingsDir, error), out, err);
        return fail(line,
                    QStringLiteral("Server odmítl dotaz kontroly (") + describeTarget(database) +
                        QStringLiteral("): ") + error.message(),
                    out, err);
    } catch (const std::exception& error) {
        // This also catches ReadOnlyQueries::number's runtime_error for a value that is not a
        // whole number.
        return fail(line, QString::fromUtf8(error.what()), out, err);
    }
}

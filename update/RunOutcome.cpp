/*
 * Builds the texts and the exit code for the ways a run can end: failed statements, no connection,
 * lost log lines, a signal, another run's hold, and a file kept open by another program. The
 * operator's messages are Czech with diacritics. The log lines start with a label such as
 * HeldLabel and are written without diacritics. Each function only formats text from its arguments
 * and sends nothing to the database.
 */
#include "update/RunOutcome.h"

#include "db/ConnectionString.h"
#include "db/RunLog.h"
#include "process/RunInterrupt.h"
#include "text/CzechText.h"
#include "text/OneLine.h"
#include "update/HeldFile.h"
#include "update/UpdateLock.h"

namespace RunOutcome {

// One failed statement is enough for StatementsFailed; zero or less gives Completed.
int exitCodeAfterRun(int failedStatements) {
    return failedStatements > 0 ? StatementsFailed : Completed;
}

// czechCount is given three wordings: for one statement, for two to four, and for five or more.
QString failedStatementsCount(int failedStatements) {
    return czechCount(failedStatements, QStringLiteral("příkaz selhal"),
                      QStringLiteral("příkazy selhaly"), QStringLiteral("příkazů selhalo"));
}

namespace {

// The end of a message: where the details are, or that the log lost some.
QString whereTheDetailsAre(LogLines log) {
    // Any state other than AllWritten gets the warning form, so the message does not point to the
    // log as complete when lines were lost.
    return (log == LogLines::AllWritten
                ? QStringLiteral("podrobnosti jsou v souboru %1.")
                : QStringLiteral("do souboru %1 se nepodařilo zapsat všechny řádky, podrobnosti v "
                                 "něm mohou chybět."))
        .arg(QLatin1String(RunLog::FileName));
}

} // namespace

QString failedStatementsMessage(int failedStatements, LogLines log) {
    return QStringLiteral("vlhdph2013: aktualizace doběhla, ale %1; %2")
        .arg(failedStatementsCount(failedStatements), whereTheDetailsAre(log));
}

QString neverConnectedMessage(const QString& alias, const QString& connectionString,
                              const QString& reason, LogLines log) {
    // Firebird's reason is English and may end with its own full stop.
    QString why = reason.trimmed().isEmpty() ? QStringLiteral("(bez hlášení)")
                                             : oneLine(reason.trimmed(), 1000);
    // Every trailing full stop is removed, so the template's own ". " after %2 is not doubled;
    // "unavailable database." becomes "unavailable database".
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    QString details = whereTheDetailsAre(log);
    // whereTheDetailsAre starts in lower case so it can follow a semicolon; here it begins its own
    // sentence, so its first letter is raised. The text is never empty, so index 0 exists.
    details[0] = details[0].toUpper();
    return QStringLiteral("vlhdph2013: nepodařilo se připojit k databázi %1, žádný příkaz "
                          "nebyl proveden. Ověřte, že server databáze běží a je z tohoto "
                          "počítače dosažitelný a že DPH.ini (uživatel, heslo, role) a "
                          "aliases.conf ukazují na databázi hotelu; pak spusťte aktualizaci "
                          "znovu. Firebird: %2. %3")
        .arg(describeTarget(alias, connectionString), why, details);
}

QString logLinesLostMessage(const QString& logPath) {
    // logPath is put in as given, not shortened to one line.
    return QStringLiteral("vlhdph2013: do protokolu %1 se nepodařilo zapsat všechny řádky běhu "
                          "(plný disk, soubor jen pro čtení, nebo v jeho místě něco jiného "
                          "než soubor); protokol je neúplný.")
        .arg(logPath);
}

QString interruptedMessage(int signal, InterruptPoint where) {
    QString how;
    switch (where) {
    case InterruptPoint::BetweenStatements:
        how = QStringLiteral("po dokončení rozpracovaného příkazu; další příkazy nebyly odeslány. "
                             "Aktualizaci lze spustit znovu, změní jen to, co ještě zbývá");
        break;
    case InterruptPoint::WhileWaiting:
        how = QStringLiteral("při čekání na databázi; nic dalšího nebylo odesláno");
        break;
    case InterruptPoint::SecondSignal:
        how = QStringLiteral("okamžitě (druhý signál); příkaz, který byl rozpracovaný, server "
                             "vrátí zpět. Aktualizaci lze spustit znovu");
        break;
    case InterruptPoint::WhileBoxNothingSent:
        how = QStringLiteral("během zobrazeného hlášení; nic nebylo odesláno");
        break;
    case InterruptPoint::WhileBoxAfterRun:
        how = QStringLiteral("během zobrazeného hlášení po skončení běhu");
        break;
    }
    // Each .arg fills the lowest placeholder still left: the signal name goes into %1, its number
    // into %2, then the case's text and the log's file name into %3 and %4.
    return QStringLiteral("vlhdph2013: běh ukončen signálem %1 (%2) %3; podrobnosti jsou v "
                          "souboru %4.")
        .arg(QLatin1String(signalName(signal)))
        .arg(signal)
        .arg(how, QLatin1String(RunLog::FileName));
}

// The same five cases as interruptedMessage, in the log's form: without diacritics and after
// InterruptedLabel.
QString interruptedLogLine(int signal, InterruptPoint where) {
    QString how;
    switch (where) {
    case InterruptPoint::BetweenStatements:
        how =
            QStringLiteral("beh ukoncen po dokonceni rozpracovaneho prikazu, dalsi prikazy nebyly "
                           "odeslany");
        break;
    case InterruptPoint::WhileWaiting:
        how = QStringLiteral("program ukoncen pri cekani na databazi");
        break;
    case InterruptPoint::SecondSignal:
        how = QStringLiteral("druhy signal, program ukoncen okamzite");
        break;
    case InterruptPoint::WhileBoxNothingSent:
        how = QStringLiteral("program ukoncen behem zobrazeneho hlaseni, nic nebylo odeslano");
        break;
    case InterruptPoint::WhileBoxAfterRun:
        how = QStringLiteral("program ukoncen behem zobrazeneho hlaseni po skonceni behu");
        break;
    }
    // The line reads label, signal name, the number in parentheses, a colon, then the case's text.
    return QLatin1String(InterruptedLabel) + QLatin1String(signalName(signal)) +
           QStringLiteral(" (%1): ").arg(signal) + how;
}

// sentBefore only changes the closing sentence: either the run stopped with no further statements,
// or nothing was sent at all.
QString heldLogLine(const UpdateLockHolder& holder, bool sentBefore) {
    return QLatin1String(HeldLabel) + QStringLiteral("Databazi aktualizuje jiny beh (") +
           holder.logText() +
           (sentBefore ? QStringLiteral("). Beh zastaven, dalsi prikazy nebyly odeslany.")
                       : QStringLiteral("). Nic nebylo odeslano."));
}

// The window's form of heldLogLine: the holder's displayText between blank lines. When nothing was
// sent, it ends by asking the operator to run again once the other run ends.
QString heldMessage(const UpdateLockHolder& holder, bool sentBefore) {
    return QStringLiteral("Databázi právě aktualizuje jiný běh programu:\n\n") +
           holder.displayText() +
           (sentBefore ? QStringLiteral("\n\nBěh byl zastaven, další příkazy nebyly odeslány. "
                                        "Podrobnosti jsou v protokolu.")
                       : QStringLiteral("\n\nNic nebylo odesláno. Spusťte aktualizaci znovu, až "
                                        "tento běh skončí."));
}

// The three texts go through the multi-argument .arg; the pid is a number, so it needs its own
// .arg call to fill %4.
QString fileKeptOpenLogLine(const QString& file, const FileUser& program) {
    return QLatin1String(FileKeptOpenLabel) +
           QStringLiteral("Databazovy soubor %1 ma otevreny jiny program (uzivatel %2, program %3 "
                          "(PID %4)); dokud ho nezavrete, aktualizace se nepripoji. Nic nebylo "
                          "odeslano.")
               .arg(oneLine(file, 1000), oneLine(program.user), oneLine(program.program, 1000))
               .arg(program.pid);
}

QString fileKeptOpenMessage(const QString& file, const FileUser& program) {
    // The check program (a backup, say) ends by itself; anything else keeps
    // the file until it is closed.
    if (endsByItself(program))
        return ::fileKeptOpenMessage(file, program.user, program.program,
                                     QString::number(program.pid), QStringLiteral("aktualizaci"),
                                     true) +
               QStringLiteral(" Nic nebylo odesláno.");
    // The leading :: reaches the six-argument function of HeldFile.h, which this namespace's
    // function of the same name would otherwise hide. Programs that do not end by themselves get
    // the default wording, which asks the operator to close them, plus a note that they never let
    // go.
    return ::fileKeptOpenMessage(file, program.user, program.program, QString::number(program.pid),
                                 QStringLiteral("aktualizaci")) +
           QStringLiteral(" Sám od sebe databázi neuvolní; dokud běží, aktualizace se k ní "
                          "nepřipojí. Nic nebylo odesláno.");
}

} // namespace RunOutcome

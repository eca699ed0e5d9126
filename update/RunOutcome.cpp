#include "update/RunOutcome.h"

#include "db/ConnectionString.h"
#include "db/RunLog.h"
#include "process/RunInterrupt.h"
#include "text/OneLine.h"
#include "update/HeldFile.h"
#include "update/UpdateLock.h"

namespace RunOutcome {

int exitCodeAfterRun(int failedStatements) {
    return failedStatements > 0 ? StatementsFailed : Completed;
}

QString failedStatementsCount(int failedStatements) {
    // Czech counts: 1 příkaz, 2 to 4 příkazy, 0 and 5 and more příkazů.
    const QString what = failedStatements == 1 ? QStringLiteral("příkaz selhal")
                         : failedStatements >= 2 && failedStatements <= 4
                             ? QStringLiteral("příkazy selhaly")
                             : QStringLiteral("příkazů selhalo");
    return QStringLiteral("%1 %2").arg(failedStatements).arg(what);
}

namespace {

// The end of a message: where the details are, or that the log lost some.
QString whereTheDetailsAre(LogLines log) {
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
    return QStringLiteral("vlhdph2013: nepodařilo se připojit k databázi %1, žádný příkaz "
                          "nebyl proveden: %2; %3")
        .arg(describeTarget(alias, connectionString),
             reason.trimmed().isEmpty() ? QStringLiteral("(bez hlášení)") : oneLine(reason, 1000),
             whereTheDetailsAre(log));
}

QString logLinesLostMessage(const QString& logPath) {
    return QStringLiteral("vlhdph2013: do protokolu %1 se nepodařilo zapsat všechny řádky běhu "
                          "(plný disk, soubor jen pro čtení, nebo v jeho místě něco jiného "
                          "než soubor); protokol je neúplný.")
        .arg(logPath);
}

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
    return QLatin1String(InterruptedLabel) + QLatin1String(signalName(signal)) +
           QStringLiteral(" (%1): ").arg(signal) + how;
}

QString heldLogLine(const UpdateLockHolder& holder, bool sentBefore) {
    return QLatin1String(HeldLabel) + QStringLiteral("Databazi aktualizuje jiny beh (") +
           holder.logText() +
           (sentBefore ? QStringLiteral("). Beh zastaven, dalsi prikazy nebyly odeslany.")
                       : QStringLiteral("). Nic nebylo odeslano."));
}

namespace {

// A time as the log writes it (the regional short date and long time) in
// the one format of the operator's messages, 31.12.2012 22:05:01; a text
// that is no such time stays as it is.
QString czechTime(const QString& regional) {
    const QLocale locale = QLocale::system();
    const QString date = locale.dateFormat(QLocale::ShortFormat);
    for (const QString& format : {date + QLatin1Char(' ') + RunLog::longTimeFormat(locale), date}) {
        const QDateTime when = locale.toDateTime(regional.trimmed(), format.trimmed());
        if (when.isValid())
            return when.toString(QStringLiteral("d.M.yyyy H:mm:ss"));
    }
    return regional;
}

} // namespace

QString heldMessage(const UpdateLockHolder& holder, bool sentBefore) {
    UpdateLockHolder shown = holder;
    shown.since = czechTime(holder.since);
    return QStringLiteral("Databázi právě aktualizuje jiný běh programu:\n\n") +
           shown.displayText() +
           (sentBefore ? QStringLiteral("\n\nBěh byl zastaven, další příkazy nebyly odeslány. "
                                        "Podrobnosti jsou v protokolu.")
                       : QStringLiteral("\n\nNic nebylo odesláno. Spusťte aktualizaci znovu, až "
                                        "tento běh skončí."));
}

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
    return ::fileKeptOpenMessage(file, program.user, program.program, QString::number(program.pid),
                                 QStringLiteral("aktualizaci")) +
           QStringLiteral(" Sám od sebe databázi neuvolní; dokud běží, aktualizace se k ní "
                          "nepřipojí. Nic nebylo odesláno.");
}

} // namespace RunOutcome

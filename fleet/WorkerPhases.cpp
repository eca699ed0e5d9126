#include "WorkerPhases.h"

#include "Backup.h"
#include "CheckInterrupts.h"
#include "ConnectionSettings.h"
#include "ConnectionString.h"
#include "Database.h"
#include "EngineError.h"
#include "GuardedFiles.h"
#include "OneLine.h"
#include "Preflight.h"
#include "Progress.h"
#include "ReadOnlyQueries.h"
#include "ReportJson.h"
#include "RunInterrupt.h"
#include "RunLog.h"
#include "RunOutcome.h"
#include "StatementRunner.h"
#include "UnattendedRun.h"
#include "UpdateSession.h"
#include "Verify.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <exception>

#include <unistd.h>

namespace WorkerPhases {

namespace {

using Fleet::Phase;
using Fleet::State;

// Read on the signal watcher thread.
std::atomic<bool> checkPhaseRunning{false};
std::atomic<const RunLog*> updateLog{nullptr};

// The order's values by the rules of DPH.ini: a value not given takes the
// build's default (none for the role), an empty one is left out.
ConnectionSettings settingsOf(const WorkerOrder& order) {
    const ConnectionSettings defaults = defaultConnectionSettings();
    auto pick = [](const std::optional<QString>& given, const std::optional<QString>& fallback) {
        const std::optional<QString> value = given ? given : fallback;
        return value && !value->isEmpty() ? value : std::nullopt;
    };
    return {order.database, pick(order.user, defaults.user),
            pick(order.password, defaults.password), pick(order.role, defaults.role)};
}

QString hotelFile(const WorkerOrder& order, const QString& name) {
    return QDir(order.hotelDir).filePath(name);
}

// Never through a link planted in the hotel's folder, readable by its owner only.
void writeReport(const WorkerOrder& order, Phase phase, const QByteArray& json) {
    QString error;
    if (!GuardedFiles::replace(order.hotelDir, Fleet::phaseName(phase) + QStringLiteral(".json"),
                               json, &error))
        std::fprintf(stderr, "vlhdph2013-fleet: %s\n", qPrintable(error));
}

// The findings as the check program's JSON report has them, each with the
// fix the check gives (a "fix" text beside the detail, where it gives one),
// and whatever the report says it left on the server ("left_behind").
QString findingsDetail(const QByteArray& reportJson) {
    const QJsonObject report = QJsonDocument::fromJson(reportJson).object();
    const QJsonArray findings = report.value(QLatin1String("findings")).toArray();
    QStringList parts;
    for (qsizetype i = 0; i < std::min<qsizetype>(findings.size(), 3); ++i) {
        const QJsonObject finding = findings[i].toObject();
        QString part = finding.value(QLatin1String("detail")).toString();
        if (const QString fix = finding.value(QLatin1String("fix")).toString(); !fix.isEmpty())
            part += QStringLiteral(" Oprava: ") + fix;
        parts << part;
    }
    QString text = parts.join(QStringLiteral("; "));
    if (findings.size() > 3)
        text += QStringLiteral(" (a %1 dalších)").arg(findings.size() - 3);
    return oneLine(text, 1000);
}

QString leftBehind(const QByteArray& reportJson) {
    QStringList paths;
    for (const QJsonValue& value :
         QJsonDocument::fromJson(reportJson).object().value(QLatin1String("left_behind")).toArray())
        paths << (value.isString() ? value.toString()
                                   : value.toObject().value(QLatin1String("path")).toString());
    paths.removeAll(QString());
    if (paths.isEmpty())
        return {};
    return QStringLiteral("; na serveru zůstalo: %1 (odstraňte to, až nebude potřeba)")
        .arg(oneLine(paths.join(QStringLiteral(", ")), 600));
}

PhaseOutcome outcome(Phase phase, State state, int exitCode, const QString& detail) {
    return {phase, state, exitCode, 0, detail};
}

// Firebird's errors that the fleet acts on: the server did not answer, or
// refused the user and password.
constexpr std::intptr_t IscNetworkError = 335544721;
constexpr std::intptr_t IscLogin = 335544472;

QString causeOfText(const QString& message) {
    if (message.contains(QLatin1String("Unable to complete network request")) ||
        message.contains(QLatin1String("Failed to establish a connection")))
        return QLatin1String(CauseUnreachable);
    if (message.contains(QLatin1String("user name and password are not defined")))
        return QLatin1String(CauseLogin);
    return {};
}

// A check that could not reach the database or that the server refused, as
// the check program reports it (exit code 2).
PhaseOutcome checkFailed(const WorkerOrder& order, Phase phase, const Database& database,
                         const QString& message, const EngineError* error = nullptr) {
    const QString text = database.connected()
                             ? QStringLiteral("Server odmítl dotaz kontroly: ") + message
                             : QStringLiteral("Nelze se připojit k databázi: ") + message;
    writeReport(order, phase, errorJson(text));
    PhaseOutcome failed = outcome(phase, State::Failed, ExitFailure, oneLine(text, 1000));
    if (!database.connected()) {
        if (error && error->mentions(IscNetworkError))
            failed.cause = QLatin1String(CauseUnreachable);
        else if (error && error->mentions(IscLogin))
            failed.cause = QLatin1String(CauseLogin);
        else
            failed.cause = causeOfText(message);
    }
    return failed;
}

// A check phase: the check program's command, its report kept as JSON.
template <typename Work> PhaseOutcome runCheck(const WorkerOrder& order, Phase phase, Work&& work) {
    Database database(settingsOf(order), order.database);
    checkPhaseRunning = true;
    PhaseOutcome result;
    try {
        result = work(database);
    } catch (const EngineError& error) {
        result = checkFailed(order, phase, database, error.message(), &error);
    } catch (const std::exception& error) {
        result = checkFailed(order, phase, database, QString::fromUtf8(error.what()));
    }
    checkPhaseRunning = false;
    return result;
}

PhaseOutcome preflight(const WorkerOrder& order) {
    return runCheck(order, Phase::Preflight, [&](Database& database) {
        const PreflightReport report = runPreflight(database);
        const QByteArray json = preflightJson(report);
        writeReport(order, Phase::Preflight, json);
        if (!report.ready())
            return outcome(Phase::Preflight, State::Findings, ExitFindings, findingsDetail(json));
        return outcome(Phase::Preflight, State::Ok, ExitOk,
                       report.alreadyUpdated()
                           ? QStringLiteral("připraveno; aktualizace již proběhla")
                           : QStringLiteral("připraveno, bez nálezů"));
    });
}

PhaseOutcome backup(const WorkerOrder& order) {
    return runCheck(order, Phase::Backup, [&](Database& database) {
        Progress silent(Progress::Style::Silent, stderr);
        const BackupResult result = runBackup(database, BackupOptions{QString(), true}, silent);
        const QByteArray json = backupJson(result);
        writeReport(order, Phase::Backup, json);
        if (!result.written)
            return outcome(Phase::Backup, State::Failed, ExitFailure,
                           oneLine(result.error, 1000) + leftBehind(json));
        if (!result.findings.isEmpty())
            return outcome(Phase::Backup, State::Findings, ExitFindings,
                           findingsDetail(json) + leftBehind(json));
        return outcome(Phase::Backup, State::Ok, ExitOk,
                       QStringLiteral("záloha %1, kontrola obnovou bez nálezů").arg(result.file) +
                           leftBehind(json));
    });
}

PhaseOutcome verify(const WorkerOrder& order) {
    return runCheck(order, Phase::Verify, [&](Database& database) {
        const VerifyReport report = runVerify(database);
        const QByteArray json = verifyJson(report);
        writeReport(order, Phase::Verify, json);
        if (!report.ok())
            return outcome(Phase::Verify, State::Findings, ExitFindings, findingsDetail(json));
        return outcome(Phase::Verify, State::Ok, ExitOk, QStringLiteral("v pořádku, bez nálezů"));
    });
}

// The server's own clock decides whether the stock update may run: it
// changes documents dated 1.1.2013 or later. Empty when it may; else why not.
std::optional<PhaseOutcome> stockNotYet(const WorkerOrder& order) {
    Database database(settingsOf(order), order.database);
    try {
        ReadOnlyQueries queries(database);
        const QDateTime now = QDateTime::fromString(
            queries.value(QStringLiteral("select current_timestamp from rdb$database")),
            Qt::ISODate);
        if (now.isValid() && now.date() < QDate(2013, 1, 1))
            return outcome(Phase::Stock, State::Pending, ExitOk,
                           QStringLiteral("server hotelu má datum %1; aktualizace skladu čeká na "
                                          "1.1.2013")
                               .arg(now.date().toString(QStringLiteral("d.M.yyyy"))));
        return std::nullopt;
    } catch (const EngineError& error) {
        PhaseOutcome failed = outcome(Phase::Stock, State::Failed, RunOutcome::StatementsFailed,
                                      QStringLiteral("Nelze se připojit k databázi: ") +
                                          oneLine(error.message(), 1000));
        failed.cause = error.mentions(IscNetworkError) ? QLatin1String(CauseUnreachable)
                       : error.mentions(IscLogin)      ? QLatin1String(CauseLogin)
                                                       : causeOfText(error.message());
        return failed;
    }
}

State stateOf(UnattendedRun::Result::Kind kind) {
    using Kind = UnattendedRun::Result::Kind;
    switch (kind) {
    case Kind::Completed:
        return State::Ok;
    case Kind::Interrupted:
        return State::Interrupted;
    case Kind::Held:
        return State::Held;
    case Kind::StatementsFailed:
    case Kind::NeverConnected:
    case Kind::ErrorEscaped:
        break;
    }
    return State::Failed;
}

// The first engine error the run log got from offset on (this phase's), the
// text after its label; empty when none.
QString firstEngineError(const WorkerOrder& order, qint64 offset) {
    const std::optional<QByteArray> log =
        GuardedFiles::read(order.hotelDir, QLatin1String(RunLog::FileName));
    if (!log)
        return {};
    const QByteArray label = StatementRunner::ErrorLabel;
    const qsizetype at = log->indexOf(label, offset);
    if (at < 0)
        return {};
    const qsizetype end = log->indexOf('\n', at);
    return QString::fromLocal8Bit(
               log->mid(at + label.size(), end < 0 ? -1 : end - at - label.size()))
        .trimmed();
}

// Who else was attached when the pre-flight looked (its report in the
// hotel's folder): the rows a statement waited for are theirs.
QString attachmentsFromPreflight(const WorkerOrder& order) {
    const std::optional<QByteArray> report =
        GuardedFiles::read(order.hotelDir, QStringLiteral("preflight.json"));
    if (!report)
        return {};
    QStringList who;
    for (const QJsonValue& value : QJsonDocument::fromJson(*report)
                                       .object()
                                       .value(QLatin1String("other_attachments"))
                                       .toArray()) {
        const QJsonObject a = value.toObject();
        who << QStringLiteral("%1 z %2 (%3)")
                   .arg(a.value(QLatin1String("user")).toString(),
                        a.value(QLatin1String("address")).toString(),
                        a.value(QLatin1String("process")).toString());
    }
    return oneLine(who.join(QStringLiteral(", ")), 400);
}

// What to do about a failed update phase, from its first engine error.
QString failedStatementsDetail(const WorkerOrder& order, qint64 logOffset, int failed,
                               const QString& fallback) {
    const QString error = firstEngineError(order, logOffset);
    if (error.isEmpty())
        return oneLine(fallback, 1000);
    QString detail = QStringLiteral("%1; první chyba: %2")
                         .arg(RunOutcome::failedStatementsCount(failed), oneLine(error, 300));
    const QString lower = error.toLower();
    if (lower.contains(QLatin1String("lock conflict")) ||
        lower.contains(QLatin1String("deadlock")) ||
        lower.contains(QLatin1String("concurrent update"))) {
        const QString who = attachmentsFromPreflight(order);
        detail += who.isEmpty()
                      ? QStringLiteral(". Řádky drží jiné připojení; ukončete ho a spusťte "
                                       "příkaz znovu")
                      : QStringLiteral(". Řádky drží jiné připojení (kontrola před aktualizací "
                                       "viděla: %1); ukončete ho a spusťte příkaz znovu")
                            .arg(who);
    } else if (lower.contains(QLatin1String("read-only"))) {
        detail += QStringLiteral(". Databáze je jen pro čtení: gfix -mode read_write %1")
                      .arg(ConnectionTarget::parse(order.database).file);
    } else if (lower.contains(QLatin1String("shutdown"))) {
        detail += QStringLiteral(". Databáze je vypnutá: gfix -online %1")
                      .arg(ConnectionTarget::parse(order.database).file);
    }
    return detail;
}

// An update or stock phase: the update session's run, ended as the update
// program ends an unattended run.
PhaseOutcome runUpdate(const WorkerOrder& order, Phase phase, RunInterrupt& interrupt,
                       const UnattendedRun::Work& work) {
    // The run log never follows a link itself; made here first, so that it
    // is the user's alone like every file of the folder.
    QString refused;
    if (!GuardedFiles::prepareRegularFile(order.hotelDir, QLatin1String(RunLog::FileName),
                                          &refused))
        return outcome(phase, State::Failed, RunOutcome::ErrorEscaped,
                       QStringLiteral("nespuštěno: ") + refused);
    const qint64 logOffset = QFileInfo(hotelFile(order, QLatin1String(RunLog::FileName))).size();
    const RunLog log(hotelFile(order, QLatin1String(RunLog::FileName)));
    updateLog = &log;
    PhaseOutcome result;
    try {
        UpdateSession session(settingsOf(order), order.database, log, &interrupt);
        const UnattendedRun::Result run = UnattendedRun::run(session, log, interrupt, work);
        QString detail = oneLine(run.message, 1000);
        using Kind = UnattendedRun::Result::Kind;
        if (run.kind == Kind::Completed)
            detail = QStringLiteral("doběhla, žádný příkaz neselhal");
        else if (run.kind == Kind::Interrupted)
            detail = QStringLiteral("přerušeno signálem %1 po dokončení rozpracovaného příkazu")
                         .arg(QLatin1String(signalName(run.signal)));
        else if (run.kind == Kind::StatementsFailed)
            detail =
                failedStatementsDetail(order, logOffset, session.failedStatements(), run.message);
        result = outcome(phase, stateOf(run.kind), run.exitCode, detail);
        if (run.kind == Kind::NeverConnected)
            result.cause = causeOfText(session.database().lastAttachError());
    } catch (const std::exception& error) {
        result = outcome(phase, State::Failed, RunOutcome::ErrorEscaped,
                         oneLine(QString::fromUtf8(error.what()), 1000));
    }
    updateLog = nullptr;
    return result;
}

PhaseOutcome update(const WorkerOrder& order, RunInterrupt& interrupt) {
    return runUpdate(order, Phase::Update, interrupt,
                     [](UpdateSession& session, UpdateView& view) { session.runFullUpdate(view); });
}

PhaseOutcome stock(const WorkerOrder& order, RunInterrupt& interrupt) {
    if (std::optional<PhaseOutcome> notYet = stockNotYet(order))
        return *notYet;
    return runUpdate(order, Phase::Stock, interrupt, [](UpdateSession& session, UpdateView& view) {
        session.runStockUpdate(view);
    });
}

} // namespace

RunInterrupt::Handlers signalHandling() {
    return {
        true,
        [](int signal) {
            if (checkPhaseRunning) {
                endCheckCommandForSignal(signal);
                ::_exit(exitCodeForSignal(signal));
            }
        },
        [](int signal, InterruptPoint where) {
            if (const RunLog* log = updateLog.load())
                log->write(RunOutcome::interruptedLogLine(signal, where));
        },
    };
}

PhaseOutcome run(Phase phase, const WorkerOrder& order, RunInterrupt& interrupt) {
    QElapsedTimer clock;
    clock.start();
    PhaseOutcome result;
    switch (phase) {
    case Phase::Preflight:
        result = preflight(order);
        break;
    case Phase::Backup:
        result = backup(order);
        break;
    case Phase::Update:
        result = update(order, interrupt);
        break;
    case Phase::Stock:
        result = stock(order, interrupt);
        break;
    case Phase::Verify:
        result = verify(order);
        break;
    }
    result.seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    return result;
}

} // namespace WorkerPhases

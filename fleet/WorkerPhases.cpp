#include "WorkerPhases.h"

#include "Backup.h"
#include "CheckInterrupts.h"
#include "ConnectionSettings.h"
#include "Database.h"
#include "EngineError.h"
#include "Preflight.h"
#include "Progress.h"
#include "ReadOnlyQueries.h"
#include "ReportJson.h"
#include "RunInterrupt.h"
#include "RunLog.h"
#include "RunOutcome.h"
#include "UnattendedRun.h"
#include "UpdateSession.h"
#include "Verify.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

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

void writeReport(const WorkerOrder& order, Phase phase, const QByteArray& json) {
    QFile file(hotelFile(order, Fleet::phaseName(phase) + QStringLiteral(".json")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(json);
}

QString findingsDetail(const Findings& findings) {
    QStringList parts;
    for (const Finding& finding : findings.mid(0, 3))
        parts << finding.detail;
    QString text = parts.join(QStringLiteral("; "));
    if (findings.size() > 3)
        text += QStringLiteral(" (a %1 dalších)").arg(findings.size() - 3);
    return text;
}

PhaseOutcome outcome(Phase phase, State state, int exitCode, const QString& detail) {
    return {phase, state, exitCode, 0, detail};
}

// A check that could not reach the database or that the server refused, as
// the check program reports it (exit code 2).
PhaseOutcome checkFailed(const WorkerOrder& order, Phase phase, const Database& database,
                         const QString& message) {
    const QString text = database.connected()
                             ? QStringLiteral("Server odmítl dotaz kontroly: ") + message
                             : QStringLiteral("Nelze se připojit k databázi: ") + message;
    writeReport(order, phase, errorJson(text));
    return outcome(phase, State::Failed, ExitFailure, text);
}

// A check phase: the check program's command, its report kept as JSON.
template <typename Work> PhaseOutcome runCheck(const WorkerOrder& order, Phase phase, Work&& work) {
    Database database(settingsOf(order), order.database);
    checkPhaseRunning = true;
    PhaseOutcome result;
    try {
        result = work(database);
    } catch (const EngineError& error) {
        result = checkFailed(order, phase, database, error.message());
    } catch (const std::exception& error) {
        result = checkFailed(order, phase, database, QString::fromUtf8(error.what()));
    }
    checkPhaseRunning = false;
    return result;
}

PhaseOutcome preflight(const WorkerOrder& order) {
    return runCheck(order, Phase::Preflight, [&](Database& database) {
        const PreflightReport report = runPreflight(database);
        writeReport(order, Phase::Preflight, preflightJson(report));
        if (!report.ready())
            return outcome(Phase::Preflight, State::Findings, ExitFindings,
                           findingsDetail(report.findings));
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
        writeReport(order, Phase::Backup, backupJson(result));
        if (!result.written)
            return outcome(Phase::Backup, State::Failed, ExitFailure, result.error);
        if (!result.findings.isEmpty())
            return outcome(Phase::Backup, State::Findings, ExitFindings,
                           findingsDetail(result.findings));
        return outcome(Phase::Backup, State::Ok, ExitOk,
                       QStringLiteral("záloha %1, kontrola obnovou bez nálezů").arg(result.file));
    });
}

PhaseOutcome verify(const WorkerOrder& order) {
    return runCheck(order, Phase::Verify, [&](Database& database) {
        const VerifyReport report = runVerify(database);
        writeReport(order, Phase::Verify, verifyJson(report));
        if (!report.ok())
            return outcome(Phase::Verify, State::Findings, ExitFindings,
                           findingsDetail(report.findings));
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
        return outcome(Phase::Stock, State::Failed, RunOutcome::StatementsFailed,
                       QStringLiteral("Nelze se připojit k databázi: ") + error.message());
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
    case Kind::FileKeptOpen:
    case Kind::ErrorEscaped:
        break;
    }
    return State::Failed;
}

// An update or stock phase: the update session's run, ended as the update
// program ends an unattended run.
PhaseOutcome runUpdate(const WorkerOrder& order, Phase phase, RunInterrupt& interrupt,
                       const UnattendedRun::Work& work) {
    const RunLog log(hotelFile(order, QLatin1String(RunLog::FileName)));
    updateLog = &log;
    PhaseOutcome result;
    try {
        UpdateSession session(settingsOf(order), order.database, log, &interrupt);
        const UnattendedRun::Result run = UnattendedRun::run(session, log, interrupt, work);
        QString detail = run.message;
        if (run.kind == UnattendedRun::Result::Kind::Completed)
            detail = QStringLiteral("doběhla, žádný příkaz neselhal");
        else if (run.kind == UnattendedRun::Result::Kind::Interrupted)
            detail = QStringLiteral("přerušeno signálem %1 po dokončení rozpracovaného příkazu")
                         .arg(QLatin1String(signalName(run.signal)));
        result = outcome(phase, stateOf(run.kind), run.exitCode, detail);
    } catch (const std::exception& error) {
        result = outcome(phase, State::Failed, RunOutcome::ErrorEscaped,
                         QString::fromUtf8(error.what()));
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

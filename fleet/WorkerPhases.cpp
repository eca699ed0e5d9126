#include "fleet/WorkerPhases.h"

#include "backup/Backup.h"
#include "backup/Progress.h"
#include "check/CheckInterrupts.h"
#include "check/ReportJson.h"
#include "db/ConnectionString.h"
#include "db/Database.h"
#include "db/EngineError.h"
#include "db/ReadOnlyQueries.h"
#include "db/RunLog.h"
#include "db/StatementRunner.h"
#include "fleet/GuardedFiles.h"
#include "fleet/PhaseDetails.h"
#include "inspect/Preflight.h"
#include "inspect/Verify.h"
#include "process/RunInterrupt.h"
#include "settings/ConnectionSettings.h"
#include "text/CzechText.h"
#include "text/OneLine.h"
#include "update/RunOutcome.h"
#include "update/UnattendedRun.h"
#include "update/UpdateSession.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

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
            return outcome(Phase::Preflight, State::Findings, ExitFindings,
                           PhaseDetails::findings(json));
        return outcome(Phase::Preflight, State::Ok, ExitOk,
                       report.alreadyUpdated()
                           ? QStringLiteral("připraveno; aktualizace již proběhla")
                           : QStringLiteral("připraveno, bez nálezů"));
    });
}

PhaseOutcome backup(const WorkerOrder& order) {
    return runCheck(order, Phase::Backup, [&](Database& database) {
        SilentProgress silent;
        const BackupResult result = runBackup(database, BackupOptions{QString(), true}, silent);
        const QByteArray json = backupJson(result);
        writeReport(order, Phase::Backup, json);
        // Held like the update it waits for: the hotel is taken up again
        // by the next run, once the other run has ended.
        if (result.heldByUpdate)
            return outcome(Phase::Backup, State::Held, RunOutcome::HeldElsewhere,
                           oneLine(result.error, 1000));
        if (!result.written)
            return outcome(Phase::Backup, State::Failed, ExitFailure,
                           oneLine(result.error, 1000) + PhaseDetails::leftBehind(json));
        if (!result.findings.isEmpty())
            return outcome(Phase::Backup, State::Findings, ExitFindings,
                           PhaseDetails::findings(json) + PhaseDetails::leftBehind(json));
        return outcome(Phase::Backup, State::Ok, ExitOk,
                       QStringLiteral("záloha %1, kontrola obnovou bez nálezů").arg(result.file) +
                           PhaseDetails::leftBehind(json));
    });
}

PhaseOutcome verify(const WorkerOrder& order) {
    return runCheck(order, Phase::Verify, [&](Database& database) {
        const VerifyReport report = runVerify(database);
        const QByteArray json = verifyJson(report);
        writeReport(order, Phase::Verify, json);
        if (!report.ok())
            return outcome(Phase::Verify, State::Findings, ExitFindings,
                           PhaseDetails::findings(json));
        return outcome(Phase::Verify, State::Ok, ExitOk, QStringLiteral("v pořádku, bez nálezů"));
    });
}

// The server's own clock decides whether the stock update may run: it
// changes documents dated 1.1.2013 or later. Empty when it may; else why not.
// A time that cannot be read holds the phase back (failed, with the reason):
// a stock update is never sent on a date nobody could see.
std::optional<PhaseOutcome> stockNotYet(const WorkerOrder& order) {
    Database database(settingsOf(order), order.database);
    bool attached = false;
    try {
        database.open();
        attached = true;
        ReadOnlyQueries queries(database);
        // current_timestamp is a TIMESTAMP WITH TIME ZONE from Firebird 4.0
        // on, which the Firebird 3 client cannot describe: cast on the server.
        const QDateTime now =
            queries
                .values(
                    QStringLiteral("select cast(current_timestamp as timestamp) from rdb$database"))
                .value(0)
                .value(0)
                .timestamp.value_or(QDateTime());
        if (!now.isValid())
            return outcome(Phase::Stock, State::Failed, RunOutcome::StatementsFailed,
                           QStringLiteral("Nelze zjistit datum serveru; aktualizace skladu se "
                                          "neposílá."));
        if (now.date() < QDate(2013, 1, 1))
            return outcome(Phase::Stock, State::Pending, ExitOk,
                           QStringLiteral("server hotelu má datum %1; aktualizace skladu čeká na "
                                          "1.1.2013")
                               .arg(operatorDate(now.date())));
        return std::nullopt;
    } catch (const EngineError& error) {
        PhaseOutcome failed =
            outcome(Phase::Stock, State::Failed, RunOutcome::StatementsFailed,
                    (attached ? QStringLiteral("Nelze zjistit datum serveru, aktualizace skladu se "
                                               "neposílá: ")
                              : QStringLiteral("Nelze se připojit k databázi: ")) +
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
    case Kind::FileKeptOpen:
    case Kind::ErrorEscaped:
        break;
    }
    return State::Failed;
}

// What to do about a failed update phase: its first engine error (this
// phase's part of the run log), and who held rows, from the pre-flight's
// report in the hotel's folder.
QString failedStatementsDetail(const WorkerOrder& order, qint64 logOffset, int failed,
                               const QString& fallback) {
    const std::optional<QByteArray> log =
        GuardedFiles::read(order.hotelDir, QLatin1String(RunLog::FileName));
    const std::optional<QByteArray> preflight =
        GuardedFiles::read(order.hotelDir, QStringLiteral("preflight.json"));
    return PhaseDetails::failedStatements(failed, log ? log->mid(logOffset) : QByteArray(),
                                          preflight.value_or(QByteArray()),
                                          ConnectionTarget::parse(order.database).file, fallback);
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

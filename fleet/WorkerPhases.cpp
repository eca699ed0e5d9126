#include "fleet/WorkerPhases.h"

#include "backup/Backup.h"
#include "backup/Progress.h"
#include "backup/ServiceManager.h"
#include "check/CheckInterrupts.h"
#include "check/ReportJson.h"
#include "db/ConnectionString.h"
#include "db/Database.h"
#include "db/EngineError.h"
#include "db/ReadOnlyQueries.h"
#include "db/RunLog.h"
#include "db/StatementRunner.h"
#include "fleet/BackupLook.h"
#include "fleet/GuardedFiles.h"
#include "fleet/PhaseDetails.h"
#include "inspect/DatabaseIdentity.h"
#include "inspect/Preflight.h"
#include "inspect/Verify.h"
#include "process/RunInterrupt.h"
#include "settings/ConnectionSettings.h"
#include "text/CzechText.h"
#include "text/OneLine.h"
#include "update/RunOutcome.h"
#include "update/RunRecord.h"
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

// A phase that could not reach the database or that the server refused, as
// the check program reports it (exit code 2), with the cause the fleet acts on.
PhaseOutcome connectFailed(Phase phase, const Database& database, const QString& message,
                           const EngineError* error = nullptr) {
    const QString text = database.connected()
                             ? QStringLiteral("Server odmítl dotaz kontroly: ") + message
                             : QStringLiteral("Nelze se připojit k databázi: ") + message;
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

// A check that could not reach the database or that the server refused, its
// report written as the check program writes it.
PhaseOutcome checkFailed(const WorkerOrder& order, Phase phase, const Database& database,
                         const QString& message, const EngineError* error = nullptr) {
    const PhaseOutcome failed = connectFailed(phase, database, message, error);
    writeReport(order, phase,
                errorJson(database.connected()
                              ? QStringLiteral("Server odmítl dotaz kontroly: ") + message
                              : QStringLiteral("Nelze se připojit k databázi: ") + message));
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

// The pre-flight's test that the update already ran, made firmer by the
// record of runs: a full run begun and never finished (cut off, by hand)
// leaves the update to be run again.
bool updateAlreadyRan(const PreflightReport& report) {
    if (!report.alreadyUpdated())
        return false;
    if (!report.runs || report.runs->isEmpty())
        return true;
    for (const RecordedRun& run : *report.runs)
        if (run.what.startsWith(QLatin1String("uplna aktualizace")) && run.finished())
            return true;
    return false;
}

PhaseOutcome preflight(const WorkerOrder& order, HotelFacts& facts) {
    return runCheck(order, Phase::Preflight, [&](Database& database) {
        const PreflightReport report = runPreflight(database);
        facts.alreadyUpdated = updateAlreadyRan(report);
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

PhaseOutcome passedOver(Phase phase, const QString& detail) {
    PhaseOutcome out = outcome(phase, State::Skipped, ExitOk, detail);
    out.passedOver = true;
    return out;
}

const QString AlreadyRan =
    QStringLiteral("aktualizace na této databázi již proběhla (kontrola před aktualizací ji vidí: "
                   "nové sazby, nainstalované procedury a dokončený běh v záznamu běhů)");

// Before a backup or an update the folder did not begin: whether the update
// already ran, from the pre-flight of this worker or, when none ran, the
// pre-flight's test (its report not written). The phase ends here when it
// must: passed over (the update ran, and --again does not ask for it again),
// failed (the database cannot be reached) or held (the test cannot be made:
// a backup "before the update" or a second update on a guess would be the
// mistakes the test is there to prevent).
std::optional<PhaseOutcome> alreadyUpdatedGuard(const WorkerOrder& order, HotelFacts& facts,
                                                Phase phase, const QString& passedOverDetail) {
    if (order.updateBegan)
        return std::nullopt;
    if (!facts.alreadyUpdated) {
        Database database(settingsOf(order), order.database);
        // It only reads: a signal ends it at once, as it ends a check.
        checkPhaseRunning = true;
        try {
            facts.alreadyUpdated = updateAlreadyRan(runPreflight(database));
            checkPhaseRunning = false;
        } catch (const std::exception& thrown) {
            checkPhaseRunning = false;
            const auto* error = dynamic_cast<const EngineError*>(&thrown);
            const QString message = error ? error->message() : QString::fromUtf8(thrown.what());
            if (!database.connected())
                return connectFailed(phase, database, message, error);
            return heldByGuard(phase,
                               QStringLiteral("nelze zjistit, zda aktualizace na databázi již "
                                              "proběhla (%1); fáze nespuštěna. Zjistěte příčinu "
                                              "(kontrola před aktualizací ji ukáže) a spusťte "
                                              "stejný příkaz znovu.")
                                   .arg(oneLine(message, 1000)));
        }
    }
    if (*facts.alreadyUpdated && !order.again)
        return passedOver(phase, passedOverDetail);
    return std::nullopt;
}

PhaseOutcome backup(const WorkerOrder& order, HotelFacts& facts) {
    if (std::optional<PhaseOutcome> guard = alreadyUpdatedGuard(
            order, facts, Phase::Backup,
            QStringLiteral("nepořízena: %1. Záloha teď by nebyla zálohou před aktualizací; tato "
                           "složka zálohu před aktualizací nemá.")
                .arg(AlreadyRan)))
        return *guard;
    const bool updated = facts.alreadyUpdated.value_or(false) || order.updateBegan;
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
        PhaseOutcome done =
            outcome(Phase::Backup, State::Ok, ExitOk,
                    QStringLiteral("záloha %1, kontrola obnovou bez nálezů").arg(result.file) +
                        (updated ? QStringLiteral(" (databáze již byla aktualizována: toto není "
                                                  "záloha před aktualizací)")
                                 : QString()) +
                        PhaseDetails::leftBehind(json));
        // What a later run needs to tell that the file is still there and
        // whole; a file on a server of another computer is out of sight.
        PhaseOutcome::BackupFile file{result.file, result.size, {}, !updated};
        if (ServiceManager::filesAreHere(order.database))
            if (const std::optional<BackupLook::Digest> digest =
                    BackupLook::digestOf(result.file)) {
                file.sha256 = digest->sha256;
                file.size = digest->size;
            }
        done.backup = file;
        return done;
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
// A clock that cannot be read holds the phase: running it on a guess would
// be the one mistake the guard is there to prevent.
std::optional<PhaseOutcome> stockNotYet(const WorkerOrder& order) {
    Database database(settingsOf(order), order.database);
    QString serverTime;
    try {
        ReadOnlyQueries queries(database);
        // current_timestamp is a TIMESTAMP WITH TIME ZONE from Firebird 4.0
        // on, which the Firebird 3 client cannot describe: cast on the server,
        // and read as a time, not as text.
        const std::optional<QDateTime> now =
            queries
                .values(
                    QStringLiteral("select cast(current_timestamp as timestamp) from rdb$database"))
                .value(0)
                .value(0)
                .timestamp;
        if (now && now->isValid())
            serverTime = now->toString(Qt::ISODate);
    } catch (const EngineError& error) {
        if (database.connected())
            return stockWaitsFor(serverTime, oneLine(error.message(), 1000));
        PhaseOutcome failed = outcome(Phase::Stock, State::Failed, RunOutcome::StatementsFailed,
                                      QStringLiteral("Nelze se připojit k databázi: ") +
                                          oneLine(error.message(), 1000));
        failed.cause = error.mentions(IscNetworkError) ? QLatin1String(CauseUnreachable)
                       : error.mentions(IscLogin)      ? QLatin1String(CauseLogin)
                                                       : causeOfText(error.message());
        return failed;
    }
    return stockWaitsFor(serverTime);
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

PhaseOutcome update(const WorkerOrder& order, RunInterrupt& interrupt, HotelFacts& facts) {
    if (std::optional<PhaseOutcome> guard = alreadyUpdatedGuard(
            order, facts, Phase::Update,
            QStringLiteral("nespuštěna znovu: %1; --again ji spustí znovu.").arg(AlreadyRan)))
        return *guard;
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

QJsonObject readIdentity(Database& database) {
    database.open();
    return readDatabaseIdentity(database.attachment()).toJson();
}

// The very file the folder's phases saw, come no less far than they saw it:
// a restored backup or a copy put in place is another file, an older copy
// of the same file put back has a lower next transaction.
bool sameDatabase(const QJsonObject& recorded, const QJsonObject& now) {
    const std::optional<DatabaseIdentity> before = DatabaseIdentity::fromJson(recorded);
    const std::optional<DatabaseIdentity> after = DatabaseIdentity::fromJson(now);
    return before && after && before->sameFile(*after) &&
           after->nextTransaction >= before->nextTransaction;
}

QString changedDetail(const WorkerOrder& order, const QJsonObject& recorded,
                      const QJsonObject& now) {
    const std::optional<DatabaseIdentity> before = DatabaseIdentity::fromJson(recorded);
    const std::optional<DatabaseIdentity> after = DatabaseIdentity::fromJson(now);
    QString differs = before && after ? identityDifference(*before, *after) : QString();
    if (differs.isEmpty() && before && after && after->nextTransaction < before->nextTransaction)
        differs = QStringLiteral("starší stav téhož souboru (nižší číslo příští transakce: %1 "
                                 "místo %2)")
                      .arg(after->nextTransaction)
                      .arg(before->nextTransaction);
    if (differs.isEmpty())
        differs = QStringLiteral("záznam dřívějších fází ji neurčuje");
    return QStringLiteral("databáze na adrese %1 není ta, na které běžely dřívější fáze v této "
                          "složce (liší se: %2; obnovená záloha nebo jiný soubor na jejím místě?); "
                          "hotel začíná znovu kontrolou před aktualizací")
        .arg(oneLine(order.database, 200), oneLine(differs, 300));
}

Identified identify(const WorkerOrder& order, Phase firstPhase) {
    Identified found;
    Database database(settingsOf(order), order.database);
    // It only reads: a signal ends it at once, as it ends a check (an attach
    // to a frozen server would otherwise wait for ever).
    checkPhaseRunning = true;
    try {
        found.identity = readIdentity(database);
        checkPhaseRunning = false;
    } catch (const std::exception& thrown) {
        checkPhaseRunning = false;
        const auto* error = dynamic_cast<const EngineError*>(&thrown);
        const QString message = error ? error->message() : QString::fromUtf8(thrown.what());
        if (!database.connected())
            found.unreachable = connectFailed(firstPhase, database, message, error);
        found.why = QStringLiteral("nelze ověřit, že databáze na adrese %1 je ta, na které běžely "
                                   "dřívější fáze v této složce (%2); hotel nespuštěn. Spusťte "
                                   "stejný příkaz znovu, až bude databáze dostupná.")
                        .arg(oneLine(order.database, 200), oneLine(message, 1000));
    }
    return found;
}

PhaseOutcome heldByGuard(Phase phase, const QString& detail) {
    return outcome(phase, State::Held, RunOutcome::HeldElsewhere, detail);
}

std::optional<PhaseOutcome> stockWaitsFor(const QString& serverTime, const QString& error) {
    const QDateTime now = QDateTime::fromString(serverTime, Qt::ISODate);
    if (!now.isValid())
        return heldByGuard(
            Phase::Stock,
            QStringLiteral("čas serveru hotelu nelze přečíst (%1); aktualizace skladu nespuštěna, "
                           "protože smí běžet jen od 1.1.2013 podle hodin serveru. Zjistěte, proč "
                           "server čas nevrací, a spusťte stejný příkaz znovu.")
                .arg(!error.isEmpty() ? error
                     : serverTime.isEmpty()
                         ? QStringLiteral("server nevrátil nic")
                         : QStringLiteral("server vrátil „%1“").arg(oneLine(serverTime, 60))));
    if (now.date() < QDate(2013, 1, 1))
        return outcome(Phase::Stock, State::Pending, ExitOk,
                       QStringLiteral("server hotelu má datum %1; aktualizace skladu čeká na "
                                      "1.1.2013")
                           .arg(operatorDate(now.date())));
    return std::nullopt;
}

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

PhaseOutcome run(Phase phase, const WorkerOrder& order, RunInterrupt& interrupt,
                 HotelFacts& facts) {
    QElapsedTimer clock;
    clock.start();
    PhaseOutcome result;
    switch (phase) {
    case Phase::Preflight:
        result = preflight(order, facts);
        break;
    case Phase::Backup:
        result = backup(order, facts);
        break;
    case Phase::Update:
        result = update(order, interrupt, facts);
        break;
    case Phase::Stock:
        result = stock(order, interrupt);
        break;
    case Phase::Verify:
        result = verify(order);
        break;
    }
    result.seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    result.identity = facts.identity;
    return result;
}

} // namespace WorkerPhases

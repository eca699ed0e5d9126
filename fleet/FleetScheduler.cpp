#include "fleet/FleetScheduler.h"

#include "fleet/GuardedFiles.h"
#include "fleet/ServerIdentity.h"
#include "fleet/Worker.h"
#include "fleet/WorkerProtocol.h"
#include "process/RunInterrupt.h"
#include "process/SignalWatcher.h"
#include "settings/ConnectionSettings.h"
#include "text/OneLine.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <cstring>

#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

using Fleet::State;

namespace {

// The signals the fleet keeps blocked for itself; a worker takes them anew.
void unblockInterruptSignals() {
    const sigset_t set = SignalWatcher::signalSet();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// The worker's whole group; the worker alone when it has not made its group
// yet (it does so first thing after the fork).
void signalGroup(qint64 pid, int signal) {
    if (pid <= 0)
        return;
    if (::kill(-static_cast<pid_t>(pid), signal) != 0)
        ::kill(static_cast<pid_t>(pid), signal);
}

QString lastLine(const QByteArray& text) {
    const QList<QByteArray> lines = text.trimmed().split('\n');
    return lines.isEmpty() ? QString() : oneLine(QString::fromUtf8(lines.last()));
}

// "SIGSEGV" for 11.
QString nameOfSignal(int signal) {
    const char* abbreviation = ::sigabbrev_np(signal);
    return abbreviation ? QStringLiteral("SIG") + QLatin1String(abbreviation)
                        : QStringLiteral("signál %1").arg(signal);
}

// In the worker between fork and exec. The worker ends with the fleet, even
// a fleet killed outright (SIGTERM: an update phase then ends after the
// statement in flight, a check at once, as the update and check programs
// do); a fleet that died before the request took effect is checked for by
// hand. No core file: a worker's memory holds the hotel's password.
void prepareWorkerProcess(pid_t fleet) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != fleet)
        ::_exit(exitCodeForSignal(SIGTERM));
    const struct rlimit noCore { 0, 0 };
    ::setrlimit(RLIMIT_CORE, &noCore);
    unblockInterruptSignals();
}

// Which user the server refused and where the inventory set it, so that
// the person knows which line to mend.
QString loginRefused(const InventoryHotel& hotel) {
    const QString user =
        hotel.user.value_or(defaultConnectionSettings().user.value_or(QStringLiteral("SYSDBA")));
    auto where = [](const QString& section) {
        return section.isEmpty() ? QStringLiteral("výchozí hodnota programu, inventář jej neuvádí")
                                 : QStringLiteral("sekce %1 inventáře").arg(section);
    };
    return QStringLiteral("Server odmítl přihlášení uživatele %1 (uživatel: %2; heslo: %3); "
                          "opravte user a password tam, nebo uživatele na serveru. ")
        .arg(oneLine(user, 80), where(hotel.userFrom), where(hotel.passwordFrom));
}

} // namespace

FleetScheduler::FleetScheduler(SchedulerOptions options, FleetObserver& observer)
    : options_(std::move(options)), observer_(observer) {}

FleetScheduler::~FleetScheduler() {
    for (Worker* worker : running_) {
        signalGroup(worker->pid, SIGKILL);
        worker->process->waitForFinished(5000);
        delete worker;
    }
}

void FleetScheduler::run(const QList<InventoryHotel>& hotels, QList<HotelResult>& results,
                         const QList<int>& toRun) {
    hotels_ = &hotels;
    results_ = &results;
    const qsizetype canaries = std::min<qsizetype>(std::max(options_.canary, 0), hotels.size());
    QList<int> canaryStage, rest;
    for (const int index : toRun)
        (index < canaries ? canaryStage : rest).append(index);
    if (!canaryStage.isEmpty()) {
        runStage(canaryStage);
        for (qsizetype i = 0; i < canaries; ++i)
            if (!Fleet::endedWell(results[i].state) && firstSignal_ == 0) {
                giveUp(rest, QStringLiteral("nespuštěno: kanárek %1 neskončil dobře (%2)")
                                 .arg(results[i].name, Fleet::stateName(results[i].state)));
                return;
            }
    }
    runStage(rest);
}

void FleetScheduler::runStage(const QList<int>& stage) {
    if (firstSignal_ != 0) {
        giveUp(stage, QStringLiteral("nespuštěno: fleet byl přerušen signálem"));
        return;
    }
    queue_ = stage;
    startMore();
    if (!running_.isEmpty())
        loop_.exec();
}

int FleetScheduler::runningOn(const QString& server) const {
    int count = 0;
    for (const Worker* worker : running_)
        count += worker->server == server ? 1 : 0;
    return count;
}

void FleetScheduler::startMore() {
    const int perServer = std::max(options_.jobsPerServer, 1);
    // The next hotel in the inventory's order whose server is below its
    // limit; a hotel of a server that did not answer is skipped.
    for (qsizetype i = 0;
         firstSignal_ == 0 && i < queue_.size() && running_.size() < std::max(options_.jobs, 1);) {
        const int index = queue_[i];
        const QString server = serverOf((*hotels_)[index].database);
        if (const auto down = serversDown_.constFind(server); down != serversDown_.constEnd()) {
            queue_.removeAt(i);
            giveUp({index}, *down);
        } else if (runningOn(server) < perServer) {
            queue_.removeAt(i);
            start(index);
        } else {
            ++i;
        }
    }
    if (running_.isEmpty() && loop_.isRunning())
        loop_.quit();
}

void FleetScheduler::start(int index) {
    const InventoryHotel& hotel = (*hotels_)[index];
    HotelResult& result = (*results_)[index];
    // The hotel's folder: made here, never through a link, so that the
    // worker writes where the fleet checked.
    if (const QString why = GuardedFiles::prepareFolder(options_.outDir, hotel.name);
        !why.isEmpty()) {
        PhaseOutcome refused;
        refused.phase = result.toRun.value(0, Fleet::phasesOf(options_.command).first());
        refused.state = State::Failed;
        refused.exitCode = 2;
        refused.detail = QStringLiteral("nespuštěno: ") + why;
        result.phases.append(refused);
        observer_.phaseEnded(hotel.name, refused);
        endHotel(result);
        return;
    }
    auto* worker = new Worker;
    worker->index = index;
    worker->server = serverOf(hotel.database);
    worker->process = new QProcess(this);
    running_.append(worker);
    result.running = true;
    QProcess* process = worker->process;
    process->setProgram(options_.workerProgram);
    process->setArguments(options_.workerArguments);
    const pid_t fleet = ::getpid();
    process->setChildProcessModifier([fleet] { prepareWorkerProcess(fleet); });
    connect(process, &QProcess::readyReadStandardOutput, this,
            [this, worker] { readOutput(*worker, false); });
    connect(process, &QProcess::readyReadStandardError, this,
            [worker] { worker->errors += worker->process->readAllStandardError(); });
    connect(
        process, &QProcess::finished, this,
        [this, worker](int code, QProcess::ExitStatus status) { finish(worker, code, status); });
    // Queued: start() reports a failure to start before it returns, and the
    // worker must outlive start().
    connect(
        process, &QProcess::errorOccurred, this,
        [this, worker](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                finish(worker, -1, QProcess::CrashExit);
        },
        Qt::QueuedConnection);
    worker->timer.setSingleShot(true);
    worker->timer.setInterval(std::chrono::seconds(options_.timeoutSeconds));
    connect(&worker->timer, &QTimer::timeout, this, [worker] {
        worker->timedOut = true;
        signalGroup(worker->pid, SIGKILL);
    });

    WorkerOrder order{hotel.name,
                      hotel.database,
                      hotel.user,
                      hotel.password,
                      hotel.role,
                      options_.command,
                      QDir(options_.outDir).filePath(hotel.name),
                      result.toRun,
                      options_.again,
                      result.updateBegan,
                      result.identity,
                      result.freshPhases};
    worker->phaseClock.start();
    process->start();
    worker->pid = process->processId();
    if (worker->pid > 0) {
        // Also from this side, so that the group exists before any signal is
        // sent to it; fails harmlessly once the worker has made it itself.
        ::setpgid(static_cast<pid_t>(worker->pid), static_cast<pid_t>(worker->pid));
        QByteArray message = encodeOrder(order);
        process->write(message);
        message.fill('\0');
        process->closeWriteChannel();
        worker->timer.start();
        observer_.hotelStarted(result);
    }
}

void FleetScheduler::readOutput(Worker& worker, bool final) {
    worker.output += worker.process->readAllStandardOutput();
    HotelResult& hotel = (*results_)[worker.index];
    for (;;) {
        qsizetype end = worker.output.indexOf('\n');
        if (end < 0 && final && !worker.output.isEmpty())
            end = worker.output.size();
        if (end < 0)
            break;
        const QByteArray line = worker.output.left(end);
        worker.output.remove(0, end + 1);
        const std::optional<WorkerEvent> event = parseWorkerLine(line);
        if (!event)
            continue;
        if (event->kind == WorkerEvent::Kind::DatabaseUnknown) {
            // Nothing ran: what the folder kept stands, but not as done.
            hotel.heldDetail = event->outcome.detail;
        } else if (event->kind == WorkerEvent::Kind::DatabaseChanged) {
            // Before its first phase: what the folder kept is about another
            // database, and the worker starts the hotel over.
            hotel.phases.clear();
            hotel.toRun = hotel.freshPhases;
            hotel.databaseChanged = true;
            hotel.detail = event->outcome.detail;
            worker.endedHere = 0;
            observer_.databaseChanged(hotel.name);
        } else if (event->kind == WorkerEvent::Kind::Began) {
            worker.current = event->outcome.phase;
            worker.phaseClock.start();
            observer_.phaseBegan(hotel.name, event->outcome.phase);
        } else {
            worker.current.reset();
            ++worker.endedHere;
            PhaseOutcome ended = event->outcome;
            if (ended.cause == QLatin1String(CauseLogin))
                ended.detail = loginRefused((*hotels_)[worker.index]) + ended.detail;
            hotel.phases.append(ended);
            if (event->outcome.cause == QLatin1String(CauseUnreachable) &&
                !serversDown_.contains(worker.server))
                serversDown_.insert(worker.server,
                                    QStringLiteral("nespuštěno: server %1 neodpověděl při "
                                                   "připojení hotelu %2; spusťte stejný příkaz "
                                                   "znovu, až server poběží")
                                        .arg(worker.server, hotel.name));
            observer_.phaseEnded(hotel.name, ended);
            worker.phaseClock.start();
        }
    }
}

std::optional<Fleet::Phase> FleetScheduler::unfinishedPhase(const Worker& worker) const {
    if (worker.current)
        return worker.current;
    const HotelResult& hotel = (*results_)[worker.index];
    if (worker.endedHere >= hotel.toRun.size())
        return std::nullopt;
    if (worker.endedHere > 0 && !Fleet::goesOn(hotel.phases.last().state))
        return std::nullopt;
    return hotel.toRun[worker.endedHere];
}

// Each way a worker can be cut off says what happened, and what it means for
// the hotel: a check only read, a backup may have left its file begun on the
// server, an update's statement in flight is undone by the server.
PhaseOutcome FleetScheduler::cutOff(const Worker& worker, Fleet::Phase phase, int exitCode,
                                    QProcess::ExitStatus status) const {
    PhaseOutcome cut;
    cut.phase = phase;
    cut.seconds = static_cast<double>(worker.phaseClock.elapsed()) / 1000.0;
    const bool bySignal = status == QProcess::CrashExit && exitCode > 0;
    cut.exitCode = bySignal ? exitCodeForSignal(exitCode) : exitCode;
    QString consequence;
    switch (phase) {
    case Fleet::Phase::Preflight:
    case Fleet::Phase::Verify:
        consequence = QStringLiteral("kontrola jen četla, v databázi nic nezměnila");
        break;
    case Fleet::Phase::Backup:
        consequence = QStringLiteral("zálohu nebo její kontrolní obnovu nedokončil; nedokončený "
                                     "soubor zálohy nebo kontrolní databáze může zůstat na "
                                     "serveru vedle databáze");
        break;
    case Fleet::Phase::Update:
    case Fleet::Phase::Stock:
        consequence = QStringLiteral("rozpracovaný příkaz server vrátí, až zjistí, že spojení "
                                     "zaniklo; stejný příkaz pokračuje, kde běh skončil");
        break;
    }
    if (worker.timedOut) {
        cut.state = State::TimedOut;
        cut.detail = QStringLiteral("běžel déle než %1 s (--timeout-per-hotel), pracovní proces "
                                    "ukončen; %2")
                         .arg(options_.timeoutSeconds)
                         .arg(consequence);
    } else if (firstSignal_ != 0) {
        cut.state = State::Interrupted;
        cut.detail = secondSignal_
                         ? QStringLiteral("ukončeno okamžitě druhým signálem; %1").arg(consequence)
                         : QStringLiteral("přerušeno signálem %1; %2")
                               .arg(nameOfSignal(firstSignal_), consequence);
    } else {
        cut.state = State::Failed;
        if (exitCode == -1 && status == QProcess::CrashExit)
            cut.detail = QStringLiteral("pracovní proces hotelu nelze spustit: %1")
                             .arg(worker.process->errorString());
        else if (bySignal)
            cut.detail = QStringLiteral("pracovní proces hotelu ukončen signálem %1; %2")
                             .arg(nameOfSignal(exitCode), consequence);
        else
            cut.detail =
                QStringLiteral("pracovní proces hotelu skončil s kódem %1 bez výsledku; %2")
                    .arg(exitCode)
                    .arg(consequence);
        if (const QString why = lastLine(worker.errors); !why.isEmpty())
            cut.detail += QStringLiteral(" (") + why + QLatin1Char(')');
    }
    return cut;
}

void FleetScheduler::finish(Worker* worker, int exitCode, QProcess::ExitStatus status) {
    if (!running_.contains(worker))
        return; // FailedToStart and finished may both come
    running_.removeOne(worker);
    worker->timer.stop();
    readOutput(*worker, true);
    worker->errors += worker->process->readAllStandardError();
    HotelResult& hotel = (*results_)[worker->index];
    hotel.running = false;

    // A phase that began and never said how it ended, or the next one when
    // the worker ended between two (a signal came): the hotel has not ended
    // the command well, and a new run goes on from there.
    if (const std::optional<Fleet::Phase> unfinished = unfinishedPhase(*worker)) {
        const PhaseOutcome cut = cutOff(*worker, *unfinished, exitCode, status);
        hotel.phases.append(cut);
        observer_.phaseEnded(hotel.name, cut);
    }
    if (!worker->errors.trimmed().isEmpty())
        GuardedFiles::append(QDir(options_.outDir).filePath(hotel.name),
                             QStringLiteral("worker.err"), worker->errors);
    endHotel(hotel);
    disconnect(worker->process, nullptr, this, nullptr);
    worker->process->deleteLater();
    delete worker;
    startMore();
}

void FleetScheduler::endHotel(HotelResult& hotel) {
    std::stable_sort(
        hotel.phases.begin(), hotel.phases.end(),
        [](const PhaseOutcome& a, const PhaseOutcome& b) { return a.phase < b.phase; });
    hotel.state = hotelStateOf(hotel.phases);
    if (!hotel.heldDetail.isEmpty() && Fleet::endedWell(hotel.state)) {
        hotel.state = State::Held;
        hotel.detail = hotel.heldDetail;
    }
    const QDir dir(QDir(options_.outDir).filePath(hotel.name));
    const QString logName = QStringLiteral("VLHDPH2013.log");
    hotel.log = dir.exists(logName) ? hotel.name + QLatin1Char('/') + logName : QString();
    hotel.reports.clear();
    for (const PhaseOutcome& phase : hotel.phases) {
        const QString report = Fleet::phaseName(phase.phase) + QStringLiteral(".json");
        if (dir.exists(report) && !hotel.reports.contains(hotel.name + QLatin1Char('/') + report))
            hotel.reports << hotel.name + QLatin1Char('/') + report;
    }
    observer_.hotelEnded(hotel);
}

void FleetScheduler::giveUp(const QList<int>& indices, const QString& detail) {
    for (const int index : indices) {
        HotelResult& hotel = (*results_)[index];
        hotel.state = State::Skipped;
        hotel.detail = detail;
        observer_.hotelEnded(hotel);
    }
}

void FleetScheduler::onSignal(int signal) {
    if (firstSignal_ == 0) {
        firstSignal_ = signal;
        observer_.fleetSignalled(signal);
        giveUp(queue_, QStringLiteral("nespuštěno: fleet byl přerušen signálem"));
        queue_.clear();
        for (Worker* worker : running_)
            signalGroup(worker->pid, signal);
        startMore();
        return;
    }
    secondSignal_ = true;
    for (Worker* worker : running_)
        signalGroup(worker->pid, SIGKILL);
}

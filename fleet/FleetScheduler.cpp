#include "FleetScheduler.h"

#include "SignalWatcher.h"
#include "Worker.h"
#include "WorkerProtocol.h"

#include <QDir>
#include <QFile>

#include <csignal>

#include <pthread.h>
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
    return lines.isEmpty() ? QString() : QString::fromUtf8(lines.last()).trimmed();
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
            if (results[i].state != State::Ok && firstSignal_ == 0) {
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

void FleetScheduler::startMore() {
    while (firstSignal_ == 0 && !queue_.isEmpty() && running_.size() < std::max(options_.jobs, 1))
        start(queue_.takeFirst());
    if (running_.isEmpty() && loop_.isRunning())
        loop_.quit();
}

void FleetScheduler::start(int index) {
    const InventoryHotel& hotel = (*hotels_)[index];
    auto* worker = new Worker;
    worker->index = index;
    worker->process = new QProcess(this);
    running_.append(worker);
    QProcess* process = worker->process;
    process->setProgram(options_.workerProgram);
    process->setArguments(options_.workerArguments);
    process->setChildProcessModifier([] {
        ::setpgid(0, 0);
        unblockInterruptSignals();
    });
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

    worker->phasesBefore = (*results_)[index].phases.size();
    WorkerOrder order{hotel.name,
                      hotel.database,
                      hotel.user,
                      hotel.password,
                      hotel.role,
                      options_.command,
                      QDir(options_.outDir).filePath(hotel.name),
                      nextPhase(worker->phasesBefore)};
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
        if (event->kind == WorkerEvent::Kind::Began) {
            worker.current = event->outcome.phase;
            observer_.phaseBegan(hotel.name, event->outcome.phase);
        } else {
            worker.current.reset();
            hotel.phases.append(event->outcome);
            observer_.phaseEnded(hotel.name, event->outcome);
        }
    }
}

void FleetScheduler::finish(Worker* worker, int exitCode, QProcess::ExitStatus status) {
    if (!running_.contains(worker))
        return; // FailedToStart and finished may both come
    running_.removeOne(worker);
    worker->timer.stop();
    readOutput(*worker, true);
    worker->errors += worker->process->readAllStandardError();
    HotelResult& hotel = (*results_)[worker->index];

    // A phase that began and never said how it ended, or the next one when
    // the worker ended between two (a signal came): the hotel has not ended
    // the command well, and a new run goes on from there.
    std::optional<Fleet::Phase> unfinished = worker->current;
    if (!unfinished && hotel.phases.size() == worker->phasesBefore)
        unfinished =
            nextPhase(worker->phasesBefore).value_or(Fleet::phasesOf(options_.command).first());
    else if (!unfinished && hotel.phases.last().state == State::Ok)
        unfinished = nextPhase(hotel.phases.size());
    if (unfinished) {
        PhaseOutcome cut;
        cut.phase = *unfinished;
        cut.exitCode = status == QProcess::NormalExit ? exitCode : 128 + SIGKILL;
        if (worker->timedOut) {
            cut.state = State::TimedOut;
            cut.detail = QStringLiteral("běžel déle než %1 s (--timeout-per-hotel); pracovní "
                                        "proces ukončen, rozpracovaný příkaz server vrátil")
                             .arg(options_.timeoutSeconds);
        } else if (firstSignal_ != 0) {
            cut.state = State::Interrupted;
            cut.detail = secondSignal_ ? QStringLiteral("ukončeno okamžitě druhým signálem")
                                       : QStringLiteral("přerušeno signálem %1").arg(firstSignal_);
        } else {
            cut.state = State::Failed;
            cut.detail = status == QProcess::CrashExit
                             ? QStringLiteral("pracovní proces hotelu havaroval")
                             : QStringLiteral("pracovní proces hotelu skončil s kódem %1 bez "
                                              "výsledku")
                                   .arg(exitCode);
            if (const QString why = lastLine(worker->errors); !why.isEmpty())
                cut.detail += QStringLiteral(": ") + why;
        }
        hotel.phases.append(cut);
        observer_.phaseEnded(hotel.name, cut);
    }
    if (!worker->errors.trimmed().isEmpty()) {
        QFile file(QDir(options_.outDir).filePath(hotel.name + QStringLiteral("/worker.err")));
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write(worker->errors);
    }
    endHotel(hotel);
    disconnect(worker->process, nullptr, this, nullptr);
    worker->process->deleteLater();
    delete worker;
    startMore();
}

std::optional<Fleet::Phase> FleetScheduler::nextPhase(qsizetype phasesDone) const {
    const QList<Fleet::Phase> phases = Fleet::phasesOf(options_.command);
    if (phasesDone <= 0 || phasesDone >= phases.size())
        return std::nullopt;
    return phases[phasesDone];
}

void FleetScheduler::endHotel(HotelResult& hotel) {
    QList<State> states;
    for (const PhaseOutcome& phase : hotel.phases)
        states << phase.state;
    hotel.state = Fleet::hotelState(states);
    const QDir dir(QDir(options_.outDir).filePath(hotel.name));
    const QString logName = QStringLiteral("VLHDPH2013.log");
    hotel.log = dir.exists(logName) ? hotel.name + QLatin1Char('/') + logName : QString();
    hotel.reports.clear();
    for (const PhaseOutcome& phase : hotel.phases) {
        const QString report = Fleet::phaseName(phase.phase) + QStringLiteral(".json");
        if (dir.exists(report))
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

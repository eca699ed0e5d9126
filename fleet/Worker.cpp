/*
 * Runs one hotel inside the worker process. It reads the whole order from in, decodes it, creates
 * the hotel's folder, and checks the database's identity before running the ordered phases in
 * turn. Each step is reported on out as a protocol line flushed at once; failures before any phase
 * go to err with exit code 2. The result is 0, or the code for a signal that the RunInterrupt
 * recorded.
 */
#include "fleet/Worker.h"

#include "fleet/WorkerPhases.h"
#include "fleet/WorkerProtocol.h"
#include "process/RunInterrupt.h"

#include <QByteArray>
#include <QDir>

namespace {

QByteArray readAll(std::FILE* in) {
    QByteArray bytes;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        bytes.append(buffer, static_cast<qsizetype>(n));
    return bytes;
}

void send(std::FILE* out, const QByteArray& line) {
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), out);
    // Flushed after every line, so the reader sees a phase begin before that phase runs.
    std::fflush(out);
}

int stoppedBySignal(const RunInterrupt& interrupt) {
    const int signal = interrupt.requestedSignal();
    // 0 means carry on; a recorded signal is turned into an exit code through exitCodeForSignal.
    return signal != 0 ? exitCodeForSignal(signal) : 0;
}

} // namespace

int runWorker(RunInterrupt& interrupt, std::FILE* in, std::FILE* out, std::FILE* err) {
    QByteArray message = readAll(in);
    const std::optional<WorkerOrder> order = decodeOrder(message);
    // The raw bytes are overwritten once decoded; from here on only the decoded order is used.
    message.fill('\0');
    if (!order) {
        std::fputs("vlhdph2013-fleet: pracovní proces nedostal platné zadání hotelu\n", err);
        return 2;
    }
    if (!QDir().mkpath(order->hotelDir)) {
        std::fprintf(err, "vlhdph2013-fleet: nelze vytvořit složku %s\n",
                     qPrintable(order->hotelDir));
        return 2;
    }
    WorkerOrder work = *order;
    WorkerPhases::HotelFacts facts;
    // First of all: is the database under the address the one the folder's
    // phases ran on? Another one starts the hotel over from the pre-flight;
    // one that cannot be told runs nothing.
    const WorkerPhases::Identified found =
        WorkerPhases::identify(work, work.phases.value(0, Fleet::Phase::Preflight));
    if (found.identity) {
        facts.identity = *found.identity;
        // An order with no recorded identity accepts whatever database is found.
        if (!work.identity.isEmpty() &&
            !WorkerPhases::sameDatabase(work.identity, facts.identity)) {
            send(out,
                 databaseChangedLine(facts.identity, WorkerPhases::changedDetail(
                                                         work, work.identity, facts.identity)));
            // After a different database is reported, the run starts again from freshPhases, with
            // no update begun and no identity kept.
            work.phases = work.freshPhases;
            work.updateBegan = false;
            work.identity = {};
        }
    } else if (found.unreachable && !work.phases.isEmpty()) {
        // As the first phase's own attach would have ended.
        send(out, phaseBeganLine(found.unreachable->phase));
        send(out, phaseEndedLine(*found.unreachable));
        return stoppedBySignal(interrupt);
    } else if (!work.identity.isEmpty()) {
        // The identity could not be read, for a reason other than an unreachable database: with an
        // identity on record, nothing runs; without one, the phases run as ordered.
        send(out, databaseUnknownLine(found.why));
        return stoppedBySignal(interrupt);
    }
    for (const Fleet::Phase phase : work.phases) {
        if (const int code = stoppedBySignal(interrupt))
            return code;
        send(out, phaseBeganLine(phase));
        const PhaseOutcome outcome = WorkerPhases::run(phase, work, interrupt, facts);
        send(out, phaseEndedLine(outcome));
        // Stops at the first phase whose state does not go on, unless that phase was passed over.
        if (!Fleet::goesOn(outcome.state) && !outcome.passedOver)
            break;
    }
    return stoppedBySignal(interrupt);
}

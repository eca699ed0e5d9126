#pragma once

#include "fleet/WorkerProtocol.h"
#include "process/RunInterrupt.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// Everything a hotel's worker takes from the update program and the check
// program, in one place: each phase is what that program does for it, on the
// same code.
namespace WorkerPhases {

// SIGINT, SIGTERM and SIGHUP end an update or stock phase as they end the
// update program (after the statement in flight, a second one at once), and a
// check phase at once, as they end the check program.
RunInterrupt::Handlers signalHandling();

// A phase the fleet does not run because a fact its guard needs could not be
// read or is not as the phase needs it: held (exit code 3), with what to do.
PhaseOutcome heldByGuard(Fleet::Phase phase, const QString& detail);

// The stock update's guard on the server's clock (ISO text, as the server
// gave it): pending before 1.1.2013, held when the time cannot be read
// (error: the server's refusal, if any), nothing when the update may run.
std::optional<PhaseOutcome> stockWaitsFor(const QString& serverTime, const QString& error = {});

// What one worker has learnt of its hotel's database, for the phases after.
struct HotelFacts {
    // The update already ran on the database (the pre-flight's test, and a
    // full run finished in its record of runs, if it keeps one); unknown
    // until a pre-flight, a backup or an update asks.
    std::optional<bool> alreadyUpdated;
    QJsonObject identity; // the database's, as the phases record it
};

// The identity of the hotel's database, read before its first phase. When it
// cannot be read: unreachable, as firstPhase would have ended on the same
// attach (failed, with the cause the fleet acts on), when the database was
// not reached; else why (Czech).
struct Identified {
    std::optional<QJsonObject> identity;
    std::optional<PhaseOutcome> unreachable;
    QString why;
};
Identified identify(const WorkerOrder& order, Fleet::Phase firstPhase);
// Whether two identities are of one database.
bool sameDatabase(const QJsonObject& recorded, const QJsonObject& now);
// "databáze na adrese ... není ta, na které běžely dřívější fáze ...": what
// differs, and that the hotel starts over.
QString changedDetail(const WorkerOrder& order, const QJsonObject& recorded,
                      const QJsonObject& now);

// Runs one phase on the hotel; its reports (JSON) and its run log go to
// order.hotelDir. An update or stock phase stops on interrupt. Never throws.
// Once the update is known to have run before (and the folder did not begin
// it, and --again does not ask for it), the backup "before the update" is
// not taken and the update does not run again: both are passed over.
PhaseOutcome run(Fleet::Phase phase, const WorkerOrder& order, RunInterrupt& interrupt,
                 HotelFacts& facts);

} // namespace WorkerPhases

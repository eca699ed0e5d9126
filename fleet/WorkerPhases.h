#pragma once

#include "fleet/WorkerProtocol.h"
#include "process/RunInterrupt.h"

// Everything a hotel's worker takes from the update program and the check
// program, in one place: each phase is what that program does for it, on the
// same code.
namespace WorkerPhases {

// SIGINT, SIGTERM and SIGHUP end an update or stock phase as they end the
// update program (after the statement in flight, a second one at once), and a
// check phase at once, as they end the check program.
RunInterrupt::Handlers signalHandling();

// Runs one phase on the hotel; its reports (JSON) and its run log go to
// order.hotelDir. An update or stock phase stops on interrupt. Never throws.
PhaseOutcome run(Fleet::Phase phase, const WorkerOrder& order, RunInterrupt& interrupt);

} // namespace WorkerPhases

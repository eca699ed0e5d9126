#pragma once

#include "WorkerProtocol.h"

// Everything a hotel's worker takes from the update program and the check
// program, in one place: each phase is what that program does for it, on the
// same code.
namespace WorkerPhases {

// Call first thing in the worker, before any thread starts. SIGINT, SIGTERM
// and SIGHUP end an update or stock phase as they end the update program
// (after the statement in flight, a second one at once), and a check phase at
// once, as they end the check program.
void installSignalHandling();

// The signal that asked the worker to stop, 0 when none did.
int stopSignal();

// Runs one phase on the hotel; its reports (JSON) and its run log go to
// order.hotelDir. Never throws.
PhaseOutcome run(Fleet::Phase phase, const WorkerOrder& order);

} // namespace WorkerPhases

#pragma once

#include "fleet/FleetReport.h"

// Who follows a fleet run as it goes: the progress on the terminal, the
// reports that are rewritten as each hotel ends.
class FleetObserver {
  public:
    virtual ~FleetObserver() = default;
    // Its worker started (it looks at the database before any phase).
    virtual void hotelStarted(const HotelResult& /*hotel*/) {}
    virtual void phaseBegan(const QString& hotel, Fleet::Phase phase) = 0;
    virtual void phaseEnded(const QString& hotel, const PhaseOutcome& outcome) = 0;
    virtual void hotelEnded(const HotelResult& hotel) = 0;
    // The database under the hotel's address is not the one the folder's
    // earlier phases ran on: its history starts anew.
    virtual void databaseChanged(const QString& /*hotel*/) {}
    // The fleet's first signal: the running hotels end as the update program
    // does, and a second signal ends them at once.
    virtual void fleetSignalled(int /*signal*/) {}
};

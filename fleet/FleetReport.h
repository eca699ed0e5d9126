#pragma once

#include "fleet/FleetStates.h"
#include "fleet/WorkerProtocol.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// What the fleet did to one hotel: the phases that ran, in order, and the
// hotel's state (that of its first phase that did not end well).
struct HotelResult {
    QString name;
    QString database;
    Fleet::State state = Fleet::State::Skipped;
    QString detail; // for the hotel as a whole: why it did not run, or ran no more
    QList<PhaseOutcome> phases;
    QString log;         // the run log, relative to the report's folder
    QStringList reports; // the phases' JSON reports, relative as well
    // The phases this run gives the worker (not in the report); the phases
    // above start with those kept from earlier runs.
    QList<Fleet::Phase> toRun = {};
    bool running = false; // its worker runs (the report says so if the fleet dies)
    // The database under the hotel's address is not the one the folder's
    // earlier phases ran on: the hotel started over from the pre-flight.
    bool databaseChanged = false;
    // For the worker (not in the report): the identity the folder's phases
    // ran on, whether the update began here, the phases of a fresh start.
    QJsonObject identity = {};
    bool updateBegan = false;
    QList<Fleet::Phase> freshPhases = {};
    // Whether the database is the one of the folder's phases could not be
    // told: the hotel is held with this, whatever it kept.
    QString heldDetail = {};
};

// The hotel's state from its phases: that of the first that did not end
// well; a phase passed over (the update had run before) counts as ended well.
Fleet::State hotelStateOf(const QList<PhaseOutcome>& phases);

struct FleetResult {
    Fleet::Command command = Fleet::Command::Preflight;
    QDateTime started;
    QDateTime finished;
    QList<HotelResult> hotels;

    QMap<Fleet::State, int> counts() const;
    // Every hotel ended well (ok, or waiting for 1.1.2013).
    bool allEndedWell() const;
};

// report.json, as docs/fleet.md gives its schema: command, started,
// finished, counts (per state, all states given), hotels (name, database,
// state, attention, detail, database_changed, phases with state, seconds,
// exit_code, detail, earlier_run, passed_over and the backup's file, log,
// reports). Never a password: the fleet does not put one into a result.
QByteArray reportJson(const FleetResult& result);
// The same, read back (resuming a run); nullopt for anything else.
std::optional<FleetResult> readReportJson(const QByteArray& bytes);

// report.html: one page with nothing from elsewhere (its style is inside it),
// one row per hotel with each phase's state in colour, the counts, and links
// to each hotel's log and reports; readable in any browser and printable.
QByteArray reportHtml(const FleetResult& result);

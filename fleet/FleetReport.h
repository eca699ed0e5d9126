#pragma once

#include "fleet/FleetStates.h"
#include "fleet/WorkerProtocol.h"

#include <QByteArray>
#include <QDateTime>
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
};

struct FleetResult {
    Fleet::Command command = Fleet::Command::Preflight;
    QDateTime started;
    QDateTime finished;
    QList<HotelResult> hotels;

    QMap<Fleet::State, int> counts() const;
    // Every hotel ended well (ok, or waiting for 1.1.2013).
    bool allEndedWell() const;
};

// report.json: command, started, finished, counts (per state, all states
// given), hotels (name, database, state, detail, phases with state, seconds,
// exit_code and detail, log, reports). Never a password: the fleet does not
// put one into a result.
QByteArray reportJson(const FleetResult& result);
// The same, read back (resuming a run); nullopt for anything else.
std::optional<FleetResult> readReportJson(const QByteArray& bytes);

// report.html: one page with nothing from elsewhere (its style is inside it),
// one row per hotel with each phase's state in colour, the counts, and links
// to each hotel's log and reports; readable in any browser and printable.
QByteArray reportHtml(const FleetResult& result);

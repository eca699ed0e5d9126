#pragma once

#include "fleet/FleetStates.h"
#include "fleet/WorkerProtocol.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

// How each phase of one hotel last ended in one report folder, whichever
// command ran it: the fleet keeps it in <hotel>/phases.json and rewrites it
// as each phase begins and ends. Every command asks it the one question
// "has this run?", so that `all`, `update`, `stock`, `verify` and `all` again
// in any order back up and update each hotel once, the backup before the
// update.
struct PhaseHistory {
    static constexpr const char* FileName = "phases.json";

    struct Entry {
        PhaseOutcome outcome;
        int sequence = 0; // the order in which the entries were noted
    };
    QString database; // the connection string the entries are about
    QMap<Fleet::Phase, Entry> last;

    // An update or stock phase that began: until its end is noted, the
    // database counts as changed (a fleet killed outright never notes it).
    void noteBegan(Fleet::Phase phase);
    void noteEnded(const PhaseOutcome& outcome);

    // The phase's last run ended well; a verification only when no update or
    // stock phase ran after it.
    bool endedWell(Fleet::Phase phase) const;
    // An update or stock phase began here (and was not turned away before
    // sending anything: held, pending): the database is no longer the one a
    // pre-flight and a backup are for.
    bool databaseChanged() const;

    QByteArray toJson() const;
    static std::optional<PhaseHistory> fromJson(const QByteArray& bytes);

  private:
    int nextSequence() const;
};

// What one command does to one hotel, from the hotel's history in the
// folder (an empty history for --again or a new hotel).
struct HotelPlan {
    QList<Fleet::Phase> toRun;   // in order; the worker stops at the first that does not go on
    QList<PhaseOutcome> earlier; // ended well before and not run again, marked earlierRun
};

// The phases a command shows for a hotel: its own, and for update and stock
// the checked backup that must come before them.
QList<Fleet::Phase> phasesShown(Fleet::Command command);

// A phase that ended well is not run again, except a pre-flight or a
// verification asked for by name (they only read); the pre-flight and the
// backup of update, stock and all are not run once the database changed, as
// a backup then would not stand for the database before the update, and
// the pre-flight would check the wrong thing.
HotelPlan planHotel(Fleet::Command command, const PhaseHistory& history);

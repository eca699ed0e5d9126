#pragma once

#include "fleet/FleetStates.h"
#include "fleet/WorkerProtocol.h"

#include <QByteArray>
#include <QJsonObject>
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
    // The identity of the database the newest entry that reached it ran on;
    // empty when none did (or the file is of a version that kept none).
    QJsonObject identity() const;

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
    // nullopt for anything but a whole history as toJson writes it (a file
    // cut short, a value of the wrong type, an unknown phase or state): a
    // history that cannot be trusted is never taken for an empty one.
    static std::optional<PhaseHistory> fromJson(const QByteArray& bytes);

  private:
    int nextSequence() const;
};

// A hotel's history as the folder holds it: none yet (a new hotel), one that
// can be trusted, or a file that is there but cannot be read or trusted
// (cut short, a link, not JSON): then the hotel is held, and why.
struct HistoryRead {
    std::optional<PhaseHistory> history; // nullopt when the file is missing or refused
    QString refused;                     // Czech, with what to do; empty when none
};
HistoryRead readHistory(const QString& hotelDir);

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

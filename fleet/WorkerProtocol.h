#pragma once

#include "fleet/FleetStates.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What the fleet and a hotel's worker say to each other. The order goes to
// the worker's standard input as one JSON object, then the input closes:
// the password travels through that pipe only, never through the worker's
// arguments, environment or a file. The worker answers on its standard
// output with one JSON object a line as each phase begins and ends.

struct WorkerOrder {
    QString hotel;
    QString database; // Firebird connection string
    std::optional<QString> user;
    std::optional<QString> password;
    std::optional<QString> role;
    Fleet::Command command = Fleet::Command::Preflight;
    QString hotelDir; // the hotel's folder for its run log and reports
    // The phases to run, in order (the fleet leaves out those that ended well
    // before); never empty.
    QList<Fleet::Phase> phases;
};

QByteArray encodeOrder(const WorkerOrder& order);
std::optional<WorkerOrder> decodeOrder(const QByteArray& bytes);

struct PhaseOutcome {
    Fleet::Phase phase = Fleet::Phase::Preflight;
    Fleet::State state = Fleet::State::Failed;
    int exitCode = 0; // as the update or check program would have ended
    double seconds = 0;
    QString detail;          // Czech, for the report; never a password
    bool earlierRun = false; // kept from an earlier run, not run again
    // Why it failed, where the fleet acts on it: CauseUnreachable (the
    // server did not answer the attach), CauseLogin (the server refused the
    // user and password); empty otherwise.
    QString cause = {};
};

inline constexpr const char* CauseUnreachable = "unreachable";
inline constexpr const char* CauseLogin = "login";

struct WorkerEvent {
    enum class Kind { Began, Ended } kind = Kind::Began;
    PhaseOutcome outcome; // phase only, for Began
};

QByteArray phaseBeganLine(Fleet::Phase phase);
QByteArray phaseEndedLine(const PhaseOutcome& outcome);
// nullopt for a line that is no event (the fleet ignores it).
std::optional<WorkerEvent> parseWorkerLine(const QByteArray& line);

#pragma once

#include "fleet/FleetStates.h"

#include <QByteArray>
#include <QJsonObject>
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
    // before); empty only when the worker is to tell whether the database is
    // still the one of identity (every phase ended well before).
    QList<Fleet::Phase> phases;
    // --again: the update runs even where it already ran.
    bool again = false;
    // The folder knows that the update began on this database (its history
    // says so): the worker goes on with it whatever the database shows.
    bool updateBegan = false;
    // The identity of the database the folder's earlier phases ran on; empty
    // when none is known. Another database under the address makes the
    // worker run freshPhases instead, from the pre-flight.
    QJsonObject identity = {};
    QList<Fleet::Phase> freshPhases = {};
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
    // Not run on purpose, and no fault: the database already has what the
    // phase is for (the update ran before: no backup "before the update" can
    // be taken any more, and the update does not run twice). The hotel goes
    // on with its next phase.
    bool passedOver = false;
    // A backup that was written: where, and what the fleet needs to tell
    // later that it is still there and whole. sha256 is empty when the fleet's
    // computer cannot see the file (a server of another computer).
    struct BackupFile {
        QString file;
        qint64 size = 0;
        QString sha256;
        bool beforeUpdate = true; // false: the database was already updated
    };
    std::optional<BackupFile> backup = {};
    // The database the phase ran on (DatabaseIdentity as JSON); empty when
    // the phase never reached it.
    QJsonObject identity = {};
};

inline constexpr const char* CauseUnreachable = "unreachable";
inline constexpr const char* CauseLogin = "login";

struct WorkerEvent {
    // DatabaseChanged: the database under the address is not the one the
    // folder's earlier phases ran on; the worker runs the fresh phases.
    // DatabaseUnknown: whether it is cannot be told; the worker runs nothing.
    enum class Kind { Began, Ended, DatabaseChanged, DatabaseUnknown } kind = Kind::Began;
    PhaseOutcome outcome; // phase only, for Began; identity and detail for DatabaseChanged
};

QByteArray phaseBeganLine(Fleet::Phase phase);
QByteArray databaseChangedLine(const QJsonObject& identity, const QString& detail);
QByteArray databaseUnknownLine(const QString& detail);
QByteArray phaseEndedLine(const PhaseOutcome& outcome);
// The backup's record as the worker, phases.json and report.json write it;
// nullopt for anything else.
QJsonObject backupFileJson(const PhaseOutcome::BackupFile& backup);
std::optional<PhaseOutcome::BackupFile> backupFileFromJson(const QJsonValue& value);
// nullopt for a line that is no event (the fleet ignores it).
std::optional<WorkerEvent> parseWorkerLine(const QByteArray& line);

#pragma once

#include <QList>
#include <QString>

#include <optional>

// What the fleet does per hotel, and how each part of it ended.
namespace Fleet {

enum class Command { Preflight, Backup, Update, Stock, Verify, All };
enum class Phase { Preflight, Backup, Update, Stock, Verify };

enum class State {
    Ok,
    Findings,    // a check found something
    Failed,      // cannot connect, statements failed, the program failed
    Held,        // another run holds the database
    Skipped,     // not run (an earlier phase stopped the hotel, a canary failed, a signal)
    Pending,     // the stock update waits for 1.1.2013 on the hotel's server
    Interrupted, // a signal ended it
    TimedOut,    // it ran longer than the time given per hotel
};

// The English names of the reports and the command line.
QString commandName(Command command);
std::optional<Command> commandFromName(const QString& name);
QString phaseName(Phase phase);
std::optional<Phase> phaseFromName(const QString& name);
QString stateName(State state);
std::optional<State> stateFromName(const QString& name);
// For people: "kontrola před aktualizací", "záloha", ...
QString phaseCaption(Phase phase);
QString stateCaption(State state);

inline constexpr State AllStates[] = {State::Ok,          State::Findings, State::Failed,
                                      State::Held,        State::Skipped,  State::Pending,
                                      State::Interrupted, State::TimedOut};

// The phases a command runs, in order: one, or all five for "all".
QList<Phase> phasesOf(Command command);

// A hotel goes on to its next phase only after one that ended well.
inline bool goesOn(State state) {
    return state == State::Ok;
}

// Whether a hotel in this state needs nobody tonight: it ended well, or its
// every phase ended well up to the stock update, which waits for 1.1.2013 on
// the hotel's server (the worker stops a hotel at its first phase that does
// not go on, so a pending hotel has no phase that ended badly). For the
// canaries and the exit code alike.
inline bool endedWell(State state) {
    return state == State::Ok || state == State::Pending;
}

// What a person must do about a hotel, in the order the reports list them.
enum class Attention {
    NeedsSomeone, // it did not end well: its detail says what to do
    Waiting,      // its stock update waits for 1.1.2013
    Done,
};
Attention attentionOf(State state);
QString attentionName(Attention attention); // "needs_someone", "waiting", "done"

// The hotel's state: that of its first phase that did not end well, else ok.
// A hotel without phases (nothing ran) is skipped.
State hotelState(const QList<State>& phaseStates);

} // namespace Fleet

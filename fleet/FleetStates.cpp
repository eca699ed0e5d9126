/*
 * Maps the fleet's enums to English names for reports and the command line and back again, and to
 * Czech captions for people. It also derives the phases a command runs, the attention a state
 * needs and a hotel's overall state. Every name-to-value lookup goes through one template that
 * scans a table of all values and compares each value's name. A table and its name function must
 * therefore list the same values.
 */
#include "fleet/FleetStates.h"

namespace Fleet {

namespace {

// Linear scan that returns the first value whose nameOf equals name exactly, case included, else
// nullopt; e.g. "update" gives Command::Update, but "Update" finds nothing.
template <typename E, std::size_t N>
std::optional<E> fromName(const QString& name, const E (&all)[N], QString (*nameOf)(E)) {
    for (const E value : all)
        if (nameOf(value) == name)
            return value;
    return std::nullopt;
}

// Every Command in declaration order; a value left out here could never be parsed back from its
// name.
constexpr Command AllCommands[] = {Command::Preflight, Command::Backup, Command::Update,
                                   Command::Stock,     Command::Verify, Command::All};
// The five phases in the order "all" runs them; phasesOf copies this table for Command::All.
constexpr Phase AllPhases[] = {Phase::Preflight, Phase::Backup, Phase::Update, Phase::Stock,
                               Phase::Verify};

} // namespace

QString commandName(Command command) {
    switch (command) {
    case Command::Preflight:
        return QStringLiteral("preflight");
    case Command::Backup:
        return QStringLiteral("backup");
    case Command::Update:
        return QStringLiteral("update");
    case Command::Stock:
        return QStringLiteral("stock");
    case Command::Verify:
        return QStringLiteral("verify");
    case Command::All:
        return QStringLiteral("all");
    }
    // Reached only for a value outside the listed cases, such as one cast from an integer.
    return {};
}

std::optional<Command> commandFromName(const QString& name) {
    return fromName(name, AllCommands, &commandName);
}

QString phaseName(Phase phase) {
    switch (phase) {
    case Phase::Preflight:
        return QStringLiteral("preflight");
    case Phase::Backup:
        return QStringLiteral("backup");
    case Phase::Update:
        return QStringLiteral("update");
    case Phase::Stock:
        return QStringLiteral("stock");
    case Phase::Verify:
        return QStringLiteral("verify");
    }
    return {};
}

std::optional<Phase> phaseFromName(const QString& name) {
    return fromName(name, AllPhases, &phaseName);
}

QString phaseCaption(Phase phase) {
    switch (phase) {
    case Phase::Preflight:
        return QStringLiteral("kontrola před");
    case Phase::Backup:
        return QStringLiteral("záloha");
    case Phase::Update:
        return QStringLiteral("aktualizace");
    case Phase::Stock:
        return QStringLiteral("sklad a rauty");
    case Phase::Verify:
        return QStringLiteral("kontrola po");
    }
    return {};
}

QString stateName(State state) {
    switch (state) {
    case State::Ok:
        return QStringLiteral("ok");
    case State::Findings:
        return QStringLiteral("findings");
    case State::Failed:
        return QStringLiteral("failed");
    case State::Held:
        return QStringLiteral("held");
    case State::Skipped:
        return QStringLiteral("skipped");
    case State::Pending:
        return QStringLiteral("pending");
    case State::Interrupted:
        return QStringLiteral("interrupted");
    case State::TimedOut:
        return QStringLiteral("timed_out");
    }
    return {};
}

std::optional<State> stateFromName(const QString& name) {
    return fromName(name, AllStates, &stateName);
}

QString stateCaption(State state) {
    switch (state) {
    case State::Ok:
        return QStringLiteral("v pořádku");
    case State::Findings:
        return QStringLiteral("nálezy");
    case State::Failed:
        return QStringLiteral("selhalo");
    case State::Held:
        return QStringLiteral("drží jiný běh");
    case State::Skipped:
        return QStringLiteral("vynecháno");
    case State::Pending:
        // Pending is the one state tied to a date on the hotel's server, matching the attention
        // value Waiting.
        return QStringLiteral("čeká na 1.1.2013");
    case State::Interrupted:
        return QStringLiteral("přerušeno");
    case State::TimedOut:
        return QStringLiteral("vypršel čas");
    }
    return {};
}

QList<Phase> phasesOf(Command command) {
    switch (command) {
    case Command::Preflight:
        return {Phase::Preflight};
    case Command::Backup:
        return {Phase::Backup};
    case Command::Update:
        return {Phase::Update};
    case Command::Stock:
        return {Phase::Stock};
    case Command::Verify:
        return {Phase::Verify};
    case Command::All:
        // Builds the list from the table's range, so "all" runs Preflight, Backup, Update, Stock
        // and Verify in that order.
        return {AllPhases, AllPhases + std::size(AllPhases)};
    }
    return {};
}

// Ok maps to Done, Pending to Waiting, and every other state, Findings and Skipped included, needs
// someone.
Attention attentionOf(State state) {
    if (state == State::Ok)
        return Attention::Done;
    if (state == State::Pending)
        return Attention::Waiting;
    return Attention::NeedsSomeone;
}

QString attentionName(Attention attention) {
    switch (attention) {
    case Attention::NeedsSomeone:
        return QStringLiteral("needs_someone");
    case Attention::Waiting:
        return QStringLiteral("waiting");
    case Attention::Done:
        return QStringLiteral("done");
    }
    return {};
}

// States are in run order and the first one that is not Ok wins: {Ok, Findings, Failed} gives
// Findings, and {Ok, Pending} gives Pending. An all-Ok list gives Ok, and an empty one gives
// Skipped.
State hotelState(const QList<State>& phaseStates) {
    if (phaseStates.isEmpty())
        return State::Skipped;
    for (const State state : phaseStates)
        if (state != State::Ok)
            return state;
    return State::Ok;
}

} // namespace Fleet

#include "fleet/PhaseHistory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using Fleet::Phase;
using Fleet::State;

int PhaseHistory::nextSequence() const {
    int highest = 0;
    for (const Entry& entry : last)
        highest = std::max(highest, entry.sequence);
    return highest + 1;
}

void PhaseHistory::noteBegan(Phase phase) {
    PhaseOutcome began;
    began.phase = phase;
    began.state = State::Interrupted;
    began.detail = QStringLiteral("začalo; jak skončilo, fleet nezaznamenal (byl ukončen)");
    last.insert(phase, {began, nextSequence()});
}

void PhaseHistory::noteEnded(const PhaseOutcome& outcome) {
    PhaseOutcome kept = outcome;
    kept.earlierRun = false;
    last.insert(outcome.phase, {kept, nextSequence()});
}

bool PhaseHistory::endedWell(Phase phase) const {
    const auto entry = last.constFind(phase);
    if (entry == last.constEnd() || entry->outcome.state != State::Ok)
        return false;
    if (phase != Phase::Verify)
        return true;
    for (const Phase changing : {Phase::Update, Phase::Stock})
        if (last.contains(changing) && last[changing].sequence > entry->sequence)
            return false;
    return true;
}

bool PhaseHistory::databaseChanged() const {
    for (const Phase changing : {Phase::Update, Phase::Stock}) {
        const auto entry = last.constFind(changing);
        if (entry != last.constEnd() && entry->outcome.state != State::Held &&
            entry->outcome.state != State::Pending && entry->outcome.state != State::Skipped)
            return true;
    }
    return false;
}

QByteArray PhaseHistory::toJson() const {
    QJsonArray phases;
    for (auto it = last.begin(); it != last.end(); ++it) {
        const PhaseOutcome& o = it->outcome;
        phases.append(QJsonObject{
            {QStringLiteral("phase"), Fleet::phaseName(o.phase)},
            {QStringLiteral("state"), Fleet::stateName(o.state)},
            {QStringLiteral("exit_code"), o.exitCode},
            {QStringLiteral("seconds"), o.seconds},
            {QStringLiteral("detail"), o.detail},
            {QStringLiteral("sequence"), it->sequence},
        });
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("database"), database},
                                     {QStringLiteral("phases"), phases}})
        .toJson(QJsonDocument::Indented);
}

std::optional<PhaseHistory> PhaseHistory::fromJson(const QByteArray& bytes) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return std::nullopt;
    PhaseHistory history;
    history.database = document.object().value(QLatin1String("database")).toString();
    for (const QJsonValue& value : document.object().value(QLatin1String("phases")).toArray()) {
        const QJsonObject p = value.toObject();
        const auto phase = Fleet::phaseFromName(p.value(QLatin1String("phase")).toString());
        const auto state = Fleet::stateFromName(p.value(QLatin1String("state")).toString());
        if (!phase || !state)
            return std::nullopt;
        PhaseOutcome outcome{*phase, *state, p.value(QLatin1String("exit_code")).toInt(),
                             p.value(QLatin1String("seconds")).toDouble(),
                             p.value(QLatin1String("detail")).toString()};
        history.last.insert(*phase, {outcome, p.value(QLatin1String("sequence")).toInt()});
    }
    return history;
}

QList<Phase> phasesShown(Fleet::Command command) {
    switch (command) {
    case Fleet::Command::Update:
        return {Phase::Backup, Phase::Update};
    case Fleet::Command::Stock:
        return {Phase::Backup, Phase::Stock};
    default:
        return Fleet::phasesOf(command);
    }
}

HotelPlan planHotel(Fleet::Command command, const PhaseHistory& history) {
    const bool changes = command == Fleet::Command::All || command == Fleet::Command::Update ||
                         command == Fleet::Command::Stock;
    const bool changed = history.databaseChanged();
    HotelPlan plan;
    for (const Phase phase : phasesShown(command)) {
        const bool askedByName =
            (command == Fleet::Command::Preflight && phase == Phase::Preflight) ||
            (command == Fleet::Command::Verify && phase == Phase::Verify);
        if (!askedByName && history.endedWell(phase)) {
            PhaseOutcome kept = history.last[phase].outcome;
            kept.earlierRun = true;
            plan.earlier << kept;
        } else if (changes && changed && (phase == Phase::Preflight || phase == Phase::Backup)) {
            continue;
        } else {
            plan.toRun << phase;
        }
    }
    return plan;
}

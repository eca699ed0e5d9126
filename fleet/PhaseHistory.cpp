/*
 * Keeps, for each phase, the last outcome the fleet noted for one hotel, each stamped with a
 * sequence number above every earlier one. It also turns that record to and from the JSON in the
 * hotel's folder. noteBegan and noteEnded replace a phase's entry, so endedWell and
 * databaseChanged can use sequence order to tell whether an update or stock phase came after a
 * verification. readHistory loads the file through GuardedFiles and refuses, with a Czech reason,
 * a file it cannot read or parse instead of treating it as empty. planHotel then splits a
 * command's shown phases into those to run and those kept from earlier runs.
 */
#include "fleet/PhaseHistory.h"

#include "fleet/GuardedFiles.h"
#include "inspect/DatabaseIdentity.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using Fleet::Phase;
using Fleet::State;

// Returns one above the highest sequence noted, so a new entry sorts after every existing one; an
// empty history gives 1. Example: sequences 2 and 5 give 6.
int PhaseHistory::nextSequence() const {
    int highest = 0;
    for (const Entry& entry : last)
        highest = std::max(highest, entry.sequence);
    return highest + 1;
}

void PhaseHistory::noteBegan(Phase phase) {
    PhaseOutcome began;
    began.phase = phase;
    // The phase stays Interrupted until noteEnded replaces this entry. A fleet killed between the
    // two calls leaves this state, which databaseChanged counts as a change because it is not
    // Held, Pending or Skipped.
    began.state = State::Interrupted;
    began.detail = QStringLiteral("začalo; jak skončilo, fleet nezaznamenal (byl ukončen)");
    last.insert(phase, {began, nextSequence()});
}

void PhaseHistory::noteEnded(const PhaseOutcome& outcome) {
    PhaseOutcome kept = outcome;
    // earlierRun marks an outcome planHotel carried over; it is cleared so the stored entry counts
    // as this run's.
    kept.earlierRun = false;
    last.insert(outcome.phase, {kept, nextSequence()});
}

bool PhaseHistory::endedWell(Phase phase) const {
    const auto entry = last.constFind(phase);
    if (entry == last.constEnd() ||
        (entry->outcome.state != State::Ok && !entry->outcome.passedOver))
        return false;
    if (phase != Phase::Verify)
        return true;
    // A verification counts only when no update or stock entry has a higher sequence. Example:
    // verify noted at 3 and update at 4 means verify must run again.
    for (const Phase changing : {Phase::Update, Phase::Stock})
        if (last.contains(changing) && last[changing].sequence > entry->sequence)
            return false;
    return true;
}

bool PhaseHistory::databaseChanged() const {
    for (const Phase changing : {Phase::Update, Phase::Stock}) {
        // Held, Pending and Skipped are the only states that leave the database as it was; any
        // other state counts as a change, including Interrupted from noteBegan.
        const auto entry = last.constFind(changing);
        // Passed over: the update had run before the fleet came.
        if (entry != last.constEnd() &&
            (entry->outcome.passedOver ||
             (entry->outcome.state != State::Held && entry->outcome.state != State::Pending &&
              entry->outcome.state != State::Skipped)))
            return true;
    }
    return false;
}

QJsonObject PhaseHistory::identity() const {
    QJsonObject newest;
    int newestSequence = 0;
    // The entry with the highest sequence that carries an identity wins; entries with an empty
    // identity are passed over.
    for (const Entry& entry : last)
        if (!entry.outcome.identity.isEmpty() && entry.sequence > newestSequence) {
            newest = entry.outcome.identity;
            newestSequence = entry.sequence;
        }
    return newest;
}

namespace {

// The version written to the file; fromJson accepts this number, any lower one, and a file without
// a format field.
constexpr int Format = 2;

} // namespace

QByteArray PhaseHistory::toJson() const {
    QJsonArray phases;
    // QMap iterates in key order, so phases are written in Fleet::Phase order; the stored
    // sequence, not the position, keeps the order in which they were noted.
    for (auto it = last.begin(); it != last.end(); ++it) {
        const PhaseOutcome& o = it->outcome;
        QJsonObject entry{
            {QStringLiteral("phase"), Fleet::phaseName(o.phase)},
            {QStringLiteral("state"), Fleet::stateName(o.state)},
            {QStringLiteral("exit_code"), o.exitCode},
            {QStringLiteral("seconds"), o.seconds},
            {QStringLiteral("detail"), o.detail},
            {QStringLiteral("sequence"), it->sequence},
            {QStringLiteral("passed_over"), o.passedOver},
            {QStringLiteral("identity"), o.identity},
        };
        if (o.backup)
            entry.insert(QStringLiteral("backup"), backupFileJson(*o.backup));
        phases.append(entry);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("format"), Format},
                                     {QStringLiteral("database"), database},
                                     {QStringLiteral("phases"), phases}})
        .toJson(QJsonDocument::Indented);
}

std::optional<PhaseHistory> PhaseHistory::fromJson(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    const QJsonValue database = root.value(QLatin1String("database"));
    const QJsonValue phases = root.value(QLatin1String("phases"));
    const QJsonValue format = root.value(QLatin1String("format"));
    // A file of the version before identities has no format; a newer one is
    // not guessed at.
    if (!database.isString() || !phases.isArray() ||
        !(format.isUndefined() || (format.isDouble() && format.toInt() <= Format)))
        return std::nullopt;
    PhaseHistory history;
    history.database = database.toString();
    for (const QJsonValue& value : phases.toArray()) {
        const QJsonObject p = value.toObject();
        const auto phase = Fleet::phaseFromName(p.value(QLatin1String("phase")).toString());
        const auto state = Fleet::stateFromName(p.value(QLatin1String("state")).toString());
        const QJsonValue exitCode = p.value(QLatin1String("exit_code"));
        const QJsonValue seconds = p.value(QLatin1String("seconds"));
        const QJsonValue detail = p.value(QLatin1String("detail"));
        const QJsonValue sequence = p.value(QLatin1String("sequence"));
        const QJsonValue passedOver = p.value(QLatin1String("passed_over"));
        const QJsonValue identity = p.value(QLatin1String("identity"));
        // One wrong or missing field, or a second entry for a phase already read, rejects the
        // whole file instead of dropping just that entry.
        if (!value.isObject() || !phase || !state || !exitCode.isDouble() || !seconds.isDouble() ||
            !detail.isString() || !sequence.isDouble() ||
            !(passedOver.isUndefined() || passedOver.isBool()) ||
            !(identity.isUndefined() || identity.isObject()) || history.last.contains(*phase))
            return std::nullopt;
        PhaseOutcome outcome{*phase, *state, exitCode.toInt(), seconds.toDouble(),
                             detail.toString()};
        outcome.passedOver = passedOver.toBool();
        outcome.identity = identity.toObject();
        // An identity that is there must be whole: one that is not would
        // pass for another database and start the hotel over.
        if (!outcome.identity.isEmpty() && !DatabaseIdentity::fromJson(outcome.identity))
            return std::nullopt;
        // A backup field is optional, but one that is present and does not parse rejects the
        // history.
        if (p.contains(QLatin1String("backup"))) {
            outcome.backup = backupFileFromJson(p.value(QLatin1String("backup")));
            if (!outcome.backup)
                return std::nullopt;
        }
        history.last.insert(*phase, {outcome, sequence.toInt()});
    }
    return history;
}

HistoryRead readHistory(const QString& hotelDir) {
    HistoryRead read;
    QString why;
    const std::optional<QByteArray> bytes =
        GuardedFiles::read(hotelDir, QLatin1String(PhaseHistory::FileName), &why);
    const QString file = QDir(hotelDir).filePath(QLatin1String(PhaseHistory::FileName));
    const QString whatToDo =
        QStringLiteral(" Fleet podle něj nepozná, co už v hotelu proběhlo, a hotel znovu "
                       "naslepo nezačne (vzal by novou „zálohu před aktualizací“ aktualizované "
                       "databáze). Soubor prohlédněte; když ho odstraníte, hotel začne kontrolou "
                       "před aktualizací, která již provedenou aktualizaci pozná. --again spustí "
                       "všechny fáze znovu.");
    // When GuardedFiles::read gives nothing and leaves why empty, both fields stay empty, the case
    // of a new hotel; when why is set, the hotel is held.
    if (!bytes) {
        if (!why.isEmpty())
            read.refused =
                QStringLiteral("záznam fází %1 nelze přečíst: %2.").arg(file, why) + whatToDo;
        return read;
    }
    read.history = PhaseHistory::fromJson(*bytes);
    // Bytes that are present but are not a whole history hold the hotel; the byte count in the
    // message helps tell a truncated file apart.
    if (!read.history)
        read.refused = QStringLiteral("záznam fází %1 je poškozený (%2 bajtů, není to celý "
                                      "záznam fleetu; useknutý?).")
                           .arg(file)
                           .arg(bytes->size()) +
                       whatToDo;
    return read;
}

QList<Phase> phasesShown(Fleet::Command command) {
    switch (command) {
    case Fleet::Command::Update:
        // Update and stock show the backup first, so planHotel can either keep an earlier backup
        // or run one before the change.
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
        // Only a pre-flight or verification asked for by its own command is run again after ending
        // well; both only read.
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

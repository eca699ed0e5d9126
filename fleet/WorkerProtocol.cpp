/*
 * Encodes the fleet's order to a worker, and the worker's reports back to the fleet, as compact
 * JSON objects of one line each, and decodes them on the other side. encodeOrder and decodeOrder
 * carry the order into the worker. The four line builders carry its events out, and
 * parseWorkerLine turns one such line back into a WorkerEvent. Optional strings are written only
 * when present and read only when they are strings, so "not given" survives the round trip apart
 * from an empty value.
 */
#include "fleet/WorkerProtocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// An absent value writes no key at all, so getOptional reads it back as nullopt; an empty string
// given is written and read back as empty.
void putOptional(QJsonObject& object, const char* key, const std::optional<QString>& value) {
    if (value)
        object.insert(QLatin1String(key), *value);
}

// A missing key, a null or a non-string value all read as not given.
std::optional<QString> getOptional(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// Compact output holds no newline of its own, because newlines inside strings are escaped. The
// appended '\n' therefore makes each object exactly one line, which lets the reader split the
// stream by lines.
QByteArray line(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

QByteArray encodeOrder(const WorkerOrder& order) {
    QJsonObject object{
        {QStringLiteral("hotel"), order.hotel},
        {QStringLiteral("database"), order.database},
        {QStringLiteral("command"), Fleet::commandName(order.command)},
        {QStringLiteral("hotel_dir"), order.hotelDir},
    };
    putOptional(object, "user", order.user);
    putOptional(object, "password", order.password);
    putOptional(object, "role", order.role);
    QJsonArray phases;
    for (const Fleet::Phase phase : order.phases)
        phases.append(Fleet::phaseName(phase));
    object.insert(QStringLiteral("phases"), phases);
    QJsonArray fresh;
    for (const Fleet::Phase phase : order.freshPhases)
        fresh.append(Fleet::phaseName(phase));
    object.insert(QStringLiteral("fresh_phases"), fresh);
    object.insert(QStringLiteral("again"), order.again);
    object.insert(QStringLiteral("update_began"), order.updateBegan);
    object.insert(QStringLiteral("identity"), order.identity);
    return line(object);
}

// trimmed() drops the trailing newline before parsing. The order is rejected for an unknown
// command, an empty database or hotel_dir, an unknown or repeated name in either phase list, or
// when it has neither phases nor identity.
std::optional<WorkerOrder> decodeOrder(const QByteArray& bytes) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes.trimmed());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const std::optional<Fleet::Command> command =
        Fleet::commandFromName(object.value(QLatin1String("command")).toString());
    WorkerOrder order;
    order.hotel = object.value(QLatin1String("hotel")).toString();
    order.database = object.value(QLatin1String("database")).toString();
    order.hotelDir = object.value(QLatin1String("hotel_dir")).toString();
    // Checked before the optional fields are read. A line with "command" missing gives an empty
    // name, which commandFromName must refuse for the order to be rejected.
    if (!command || order.database.isEmpty() || order.hotelDir.isEmpty())
        return std::nullopt;
    order.command = *command;
    order.user = getOptional(object, "user");
    order.password = getOptional(object, "password");
    order.role = getOptional(object, "role");
    for (const QJsonValue& value : object.value(QLatin1String("phases")).toArray()) {
        const std::optional<Fleet::Phase> phase = Fleet::phaseFromName(value.toString());
        // The same phase name twice, as in phases ["x","x"], rejects the whole order on the second
        // entry rather than running the phase twice.
        if (!phase || order.phases.contains(*phase))
            return std::nullopt;
        order.phases << *phase;
    }
    order.identity = object.value(QLatin1String("identity")).toObject();
    // An order with an empty phase list is still accepted when it carries an identity.
    if (order.phases.isEmpty() && order.identity.isEmpty())
        return std::nullopt;
    for (const QJsonValue& value : object.value(QLatin1String("fresh_phases")).toArray()) {
        const std::optional<Fleet::Phase> phase = Fleet::phaseFromName(value.toString());
        if (!phase || order.freshPhases.contains(*phase))
            return std::nullopt;
        order.freshPhases << *phase;
    }
    // A missing or non-boolean flag reads as false.
    order.again = object.value(QLatin1String("again")).toBool();
    order.updateBegan = object.value(QLatin1String("update_began")).toBool();
    return order;
}

QByteArray phaseBeganLine(Fleet::Phase phase) {
    return line({{QStringLiteral("began"), Fleet::phaseName(phase)}});
}

QByteArray databaseChangedLine(const QJsonObject& identity, const QString& detail) {
    return line({{QStringLiteral("database_changed"), true},
                 {QStringLiteral("identity"), identity},
                 {QStringLiteral("detail"), detail}});
}

QByteArray databaseUnknownLine(const QString& detail) {
    return line({{QStringLiteral("database_unknown"), true}, {QStringLiteral("detail"), detail}});
}

// An empty digest is written as JSON null, which is why backupFileFromJson accepts a null as well
// as a string.
QJsonObject backupFileJson(const PhaseOutcome::BackupFile& backup) {
    return {
        {QStringLiteral("file"), backup.file},
        {QStringLiteral("size"), backup.size},
        {QStringLiteral("sha256"),
         backup.sha256.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(backup.sha256)},
        {QStringLiteral("before_update"), backup.beforeUpdate},
    };
}

std::optional<PhaseOutcome::BackupFile> backupFileFromJson(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    const QJsonValue file = object.value(QLatin1String("file"));
    const QJsonValue size = object.value(QLatin1String("size"));
    const QJsonValue sha256 = object.value(QLatin1String("sha256"));
    const QJsonValue before = object.value(QLatin1String("before_update"));
    // value.isObject() is tested as well, because toObject() on a non-object yields an empty
    // object whose lookups would all be undefined. Each field must have its JSON type or the whole
    // record is refused.
    if (!value.isObject() || !file.isString() || !size.isDouble() ||
        !(sha256.isString() || sha256.isNull()) || !before.isBool())
        return std::nullopt;
    // A null sha256 comes back from toString() as an empty string, so a digest not taken
    // round-trips as empty.
    return PhaseOutcome::BackupFile{file.toString(), size.toInteger(), sha256.toString(),
                                    before.toBool()};
}

QByteArray phaseEndedLine(const PhaseOutcome& outcome) {
    QJsonObject object{
        {QStringLiteral("ended"), Fleet::phaseName(outcome.phase)},
        {QStringLiteral("state"), Fleet::stateName(outcome.state)},
        {QStringLiteral("exit_code"), outcome.exitCode},
        {QStringLiteral("seconds"), outcome.seconds},
        {QStringLiteral("detail"), outcome.detail},
        {QStringLiteral("cause"), outcome.cause},
        {QStringLiteral("passed_over"), outcome.passedOver},
        {QStringLiteral("identity"), outcome.identity},
    };
    if (outcome.backup)
        object.insert(QStringLiteral("backup"), backupFileJson(*outcome.backup));
    return line(object);
}

// The kinds are tried in a fixed order: database_unknown, database_changed, began, ended. The
// first that matches decides, so a line carrying several keys reads as the earliest. A line that
// matches none, or an "ended" line without a known state, gives nullopt.
std::optional<WorkerEvent> parseWorkerLine(const QByteArray& bytes) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes.trimmed());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    WorkerEvent event;
    if (object.value(QLatin1String("database_unknown")).toBool()) {
        event.kind = WorkerEvent::Kind::DatabaseUnknown;
        event.outcome.detail = object.value(QLatin1String("detail")).toString();
        return event;
    }
    if (object.value(QLatin1String("database_changed")).toBool()) {
        event.kind = WorkerEvent::Kind::DatabaseChanged;
        event.outcome.identity = object.value(QLatin1String("identity")).toObject();
        event.outcome.detail = object.value(QLatin1String("detail")).toString();
        return event;
    }
    if (const auto began = Fleet::phaseFromName(object.value(QLatin1String("began")).toString())) {
        event.kind = WorkerEvent::Kind::Began;
        event.outcome.phase = *began;
        return event;
    }
    const auto ended = Fleet::phaseFromName(object.value(QLatin1String("ended")).toString());
    const auto state = Fleet::stateFromName(object.value(QLatin1String("state")).toString());
    if (!ended || !state)
        return std::nullopt;
    event.kind = WorkerEvent::Kind::Ended;
    event.outcome.phase = *ended;
    event.outcome.state = *state;
    // Missing numbers read as 0 and missing texts as empty.
    event.outcome.exitCode = object.value(QLatin1String("exit_code")).toInt();
    event.outcome.seconds = object.value(QLatin1String("seconds")).toDouble();
    event.outcome.detail = object.value(QLatin1String("detail")).toString();
    event.outcome.cause = object.value(QLatin1String("cause")).toString();
    event.outcome.passedOver = object.value(QLatin1String("passed_over")).toBool();
    event.outcome.identity = object.value(QLatin1String("identity")).toObject();
    // A malformed backup object leaves backup empty; the ended event itself is still returned.
    if (object.contains(QLatin1String("backup")))
        event.outcome.backup = backupFileFromJson(object.value(QLatin1String("backup")));
    return event;
}

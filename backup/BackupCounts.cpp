#include "backup/BackupCounts.h"

#include "db/ReadOnlyQueries.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString Format = QStringLiteral("vlhdph2013-check backup counts 1");

struct ObjectKind {
    const char* key;
    const char* czech;
    const char* sql;
};

// Non-system objects only: a restore makes the system's own anew. Grants
// to roles are the hotel's own; the restore adds grants to the new
// database's owner of its own accord, so those are not counted.
const ObjectKind Kinds[] = {
    {"indices", "indexy",
     "select count(*) from RDB$INDICES where coalesce(RDB$SYSTEM_FLAG, 0) = 0"},
    {"triggers", "triggery",
     "select count(*) from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"},
    {"procedures", "procedury",
     "select count(*) from RDB$PROCEDURES where coalesce(RDB$SYSTEM_FLAG, 0) = 0"},
    {"generators", "generátory",
     "select count(*) from RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"},
    {"role_grants", "práva rolí",
     "select count(*) from RDB$USER_PRIVILEGES where RDB$USER_TYPE = 13"},
};

QJsonObject numbers(const QMap<QString, std::int64_t>& map) {
    QJsonObject out;
    for (auto it = map.begin(); it != map.end(); ++it)
        out.insert(it.key(), qint64(it.value()));
    return out;
}

bool readNumbers(const QJsonValue& value, QMap<QString, std::int64_t>& into) {
    if (!value.isObject())
        return false;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it->isDouble())
            return false;
        into.insert(it.key(), it->toInteger());
    }
    return true;
}

} // namespace

QString backupCountsFile(const QString& backupFile) {
    return backupFile + QStringLiteral(".pocty");
}

QMap<QString, std::int64_t> countObjects(ReadOnlyQueries& queries) {
    QMap<QString, std::int64_t> out;
    for (const ObjectKind& kind : Kinds)
        out.insert(QString::fromLatin1(kind.key), queries.number(QString::fromLatin1(kind.sql)));
    return out;
}

QString objectKindName(const QString& kind) {
    for (const ObjectKind& k : Kinds)
        if (kind == QLatin1String(k.key))
            return QString::fromUtf8(k.czech);
    return kind;
}

QString writeBackupCounts(const QString& file, const BackupCounts& counts) {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QStringLiteral("Počty řádků zálohy nelze zapsat do %1: %2")
            .arg(file, out.errorString());
    const QJsonObject json{{QStringLiteral("format"), Format},
                           {QStringLiteral("database"), counts.database},
                           {QStringLiteral("made"), counts.made},
                           {QStringLiteral("tables"), numbers(counts.tables)},
                           {QStringLiteral("objects"), numbers(counts.objects)}};
    const QByteArray bytes = QJsonDocument(json).toJson(QJsonDocument::Indented);
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        const QString why = out.errorString();
        out.close();
        QFile::remove(file);
        return QStringLiteral("Počty řádků zálohy nelze zapsat do %1: %2").arg(file, why);
    }
    return {};
}

std::optional<BackupCounts> readBackupCounts(const QString& file, QString* error) {
    QFile in(file);
    if (!in.exists())
        return std::nullopt;
    if (!in.open(QIODevice::ReadOnly)) {
        *error =
            QStringLiteral("Počty řádků zálohy v %1 nelze přečíst: %2").arg(file, in.errorString());
        return std::nullopt;
    }
    const QJsonObject json = QJsonDocument::fromJson(in.readAll()).object();
    BackupCounts counts;
    counts.database = json.value(QStringLiteral("database")).toString();
    counts.made = json.value(QStringLiteral("made")).toString();
    if (json.value(QStringLiteral("format")).toString() != Format ||
        !readNumbers(json.value(QStringLiteral("tables")), counts.tables) ||
        !readNumbers(json.value(QStringLiteral("objects")), counts.objects)) {
        *error = QStringLiteral("Soubor %1 není záznam počtů řádků zálohy.").arg(file);
        return std::nullopt;
    }
    return counts;
}

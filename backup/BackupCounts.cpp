#include "backup/BackupCounts.h"

#include "db/ReadOnlyQueries.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 2: the backup's name, size and SHA-256 and the database's identity. A
// record of 1 names neither: it is refused, not taken for one that does.
const QString Format = QStringLiteral("vlhdph2013-check backup counts 2");
const QString OldFormat = QStringLiteral("vlhdph2013-check backup counts 1");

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

// A count: a whole number, not below zero, that a JSON number (a double)
// holds exactly. 0.4 or 1e300 is no count, and is not read as 0.
std::optional<std::int64_t> count(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (!(d >= 0 && d < 9007199254740992.0) || d != double(std::int64_t(d)))
        return std::nullopt;
    return std::int64_t(d);
}

bool readNumbers(const QJsonValue& value, QMap<QString, std::int64_t>& into) {
    if (!value.isObject())
        return false;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::optional<std::int64_t> n = count(*it);
        if (!n)
            return false;
        into.insert(it.key(), *n);
    }
    return true;
}

bool isSha256(const QString& text) {
    if (text.size() != 64)
        return false;
    for (const QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The whole of a counts file, read only when it is a regular file of a
// bounded size: a FIFO would block the read for ever, a device such as
// /dev/zero never end. Opened without following a link and without waiting,
// and then looked at through the descriptor, so that what is looked at is
// what is read.
std::optional<QByteArray> readBounded(const QString& file, QString* error) {
    const QByteArray name = QFile::encodeName(file);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *error = errno == ELOOP
                     ? QStringLiteral("Počty řádků zálohy %1 jsou symbolický odkaz; program je "
                                      "nečte.")
                           .arg(file)
                     : QStringLiteral("Počty řádků zálohy v %1 nelze přečíst: %2")
                           .arg(file, systemError());
        return std::nullopt;
    }
    struct stat st {};
    QByteArray bytes;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = QStringLiteral("Počty řádků zálohy %1 nejsou obyčejný soubor; program je nečte.")
                     .arg(file);
    } else if (st.st_size > MaxCountsFileSize) {
        *error = QStringLiteral("Soubor %1 je na počty řádků zálohy příliš velký (%2 bajtů, "
                                "nejvýše %3); program jej nečte.")
                     .arg(file)
                     .arg(qint64(st.st_size))
                     .arg(MaxCountsFileSize);
    } else {
        // One byte more than allowed tells a file that grew meanwhile.
        bytes.resize(qsizetype(MaxCountsFileSize) + 1);
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                *error = QStringLiteral("Počty řádků zálohy v %1 nelze přečíst: %2")
                             .arg(file, systemError());
            if (n <= 0)
                break;
            got += n;
        }
        bytes.truncate(got);
        if (error->isEmpty() && got > MaxCountsFileSize)
            *error = QStringLiteral("Soubor %1 je na počty řádků zálohy příliš velký; program "
                                    "jej nečte.")
                         .arg(file);
    }
    ::close(fd);
    if (!error->isEmpty())
        return std::nullopt;
    return bytes;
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

std::optional<FileDigest> digestOf(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Zálohu %1 nelze přečíst: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Zálohu %1 nelze přečíst: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return FileDigest{file.pos(), QString::fromLatin1(hash.result().toHex())};
}

QString writeBackupCounts(const QString& file, const BackupCounts& counts, unsigned mode) {
    // O_EXCL refuses a name that is taken, a link to nowhere included.
    const int fd =
        ::open(QFile::encodeName(file).constData(),
               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(mode & 0666));
    if (fd < 0)
        return QStringLiteral("Počty řádků zálohy nelze zapsat do %1: %2").arg(file, systemError());
    // The umask may have taken bits away; none is ever added.
    ::fchmod(fd, mode_t(mode & 0666));
    QFile out;
    if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        QFile::remove(file);
        return QStringLiteral("Počty řádků zálohy nelze zapsat do %1: %2")
            .arg(file, out.errorString());
    }
    const QJsonObject json{
        {QStringLiteral("format"), Format},
        {QStringLiteral("database"), counts.database},
        {QStringLiteral("made"), counts.made},
        {QStringLiteral("tables"), numbers(counts.tables)},
        {QStringLiteral("objects"), numbers(counts.objects)},
        {QStringLiteral("backup"), QJsonObject{{QStringLiteral("name"), counts.backupName},
                                               {QStringLiteral("size"), qint64(counts.backupSize)},
                                               {QStringLiteral("sha256"), counts.backupSha256}}},
        {QStringLiteral("source"), counts.source.toJson()}};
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
    // lstat: a dangling link is there too, and is refused below, not taken
    // for a backup without counts.
    struct stat st {};
    if (::lstat(QFile::encodeName(file).constData(), &st) != 0 && errno == ENOENT)
        return std::nullopt;
    const std::optional<QByteArray> bytes = readBounded(file, error);
    if (!bytes)
        return std::nullopt;
    const QJsonObject json = QJsonDocument::fromJson(*bytes).object();
    if (json.value(QStringLiteral("format")).toString() == OldFormat) {
        *error =
            QStringLiteral("Soubor %1 je záznam počtů starší verze programu: neuvádí, ke které "
                           "záloze a databázi patří, a nelze jím zálohu ověřit. Chcete-li "
                           "zálohu obnovit bez něj, přesuňte jej jinam.")
                .arg(file);
        return std::nullopt;
    }
    BackupCounts counts;
    counts.database = json.value(QStringLiteral("database")).toString();
    counts.made = json.value(QStringLiteral("made")).toString();
    const QJsonObject backup = json.value(QStringLiteral("backup")).toObject();
    counts.backupName = backup.value(QStringLiteral("name")).toString();
    counts.backupSha256 = backup.value(QStringLiteral("sha256")).toString();
    const std::optional<std::int64_t> size = count(backup.value(QStringLiteral("size")));
    const std::optional<DatabaseIdentity> source =
        DatabaseIdentity::fromJson(json.value(QStringLiteral("source")).toObject());
    if (json.value(QStringLiteral("format")).toString() != Format ||
        !readNumbers(json.value(QStringLiteral("tables")), counts.tables) ||
        !readNumbers(json.value(QStringLiteral("objects")), counts.objects) || !size ||
        counts.backupName.isEmpty() || !isSha256(counts.backupSha256) || !source) {
        *error = QStringLiteral("Soubor %1 není záznam počtů řádků zálohy.").arg(file);
        return std::nullopt;
    }
    counts.backupSize = *size;
    counts.source = *source;
    return counts;
}

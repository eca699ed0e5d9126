/*
 * Tells which Firebird database a connection reached and whether it is the one seen before.
 * readDatabaseIdentity asks the attachment for its info items and parses the clumplet reply into a
 * DatabaseIdentity, throwing EngineError when the file, creation time or page size is missing.
 * toJson/fromJson and toText/fromText carry an identity through JSON and a one-line text; fromText
 * builds a JSON object so that fromJson's checks apply to both. sameLineage and sameFile compare
 * two identities, and identityDifference names in Czech the fields that differ.
 */
#include "inspect/DatabaseIdentity.h"

#include "db/EngineError.h"
#include "db/FbApi.h"

#include <ibase.h>

#include <QDate>
#include <QJsonValue>
#include <QStringList>

namespace {

// Firebird 4's items; a Firebird 3 server answers them with isc_info_error,
// which is skipped like any item it does not know.
constexpr unsigned char InfoDbGuid = 144;   // fb_info_db_guid
constexpr unsigned char InfoDbFileId = 145; // fb_info_db_file_id

// These keys are shared by toJson, fromJson and fromText, so all three use the same field names.
const QLatin1String Site("site"), File("file"), FileId("file_id"), Created("created"),
    PageSize("page_size"), Guid("guid"), NextTransaction("next_transaction");

// ISC_TIMESTAMP as text: days since 17 November 1858, ten-thousandths of a
// second since midnight.
QString timestampText(std::uint32_t days, std::uint32_t time) {
    // Example: days 0 gives Julian day 2400001, the 17 November 1858 of the comment above; each
    // further day adds one.
    const QDate date = QDate::fromJulianDay(qint64(days) + 2400001);
    // Example: time 45015000 is 4501 whole seconds, giving 01:15:01, and the remainder 5000 is
    // written as ".5000".
    const std::uint32_t seconds = time / 10000;
    return QStringLiteral("%1T%2:%3:%4.%5")
        .arg(date.toString(Qt::ISODate))
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'))
        .arg(time % 10000, 4, 10, QLatin1Char('0'));
}

// A counted string of isc_info_db_id: one length byte, then the bytes.
QString countedString(const unsigned char*& p, const unsigned char* end) {
    // When the length byte or the bytes it counts would run past end, the result is empty instead
    // of a read beyond the item.
    if (p >= end)
        return {};
    const unsigned length = *p++;
    if (length > unsigned(end - p))
        return {};
    QString out = QString::fromUtf8(reinterpret_cast<const char*>(p), qsizetype(length));
    p += length;
    return out;
}

// Values in the info reply are little-endian integers of the given length; isc_portable_integer
// reads them the same way whatever the host's byte order.
std::int64_t integerOf(const unsigned char* p, unsigned length) {
    return isc_portable_integer(p, short(length));
}

bool isWhole(const QJsonValue& value) {
    // A JSON number is a double: only whole numbers that a double holds
    // exactly are taken.
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    // Example: 4096.0 passes; 4096.5 fails the round trip through qint64; -1 fails, and so does
    // 2^53 or anything above it.
    return d == double(qint64(d)) && d >= 0 && d < 9007199254740992.0;
}

} // namespace

// A GUID decides only when both sides have one (a Firebird 3 server gives none). Otherwise
// creation time and page size decide, and an empty creation time never matches, not even another
// empty one.
bool DatabaseIdentity::sameLineage(const DatabaseIdentity& other) const {
    if (!guid.isEmpty() && !other.guid.isEmpty() && guid != other.guid)
        return false;
    return !created.isEmpty() && created == other.created && pageSize == other.pageSize;
}

// A copy of the same database has the same lineage but not the same site, path or file id, so it
// is not the same file.
bool DatabaseIdentity::sameFile(const DatabaseIdentity& other) const {
    return sameLineage(other) && site == other.site && file == other.file && fileId == other.fileId;
}

QString DatabaseIdentity::where() const {
    // Example: site "srv" and file "/db/h.fdb" give "srv:/db/h.fdb"; with no site the file alone.
    return site.isEmpty() ? file : site + QLatin1Char(':') + file;
}

QJsonObject DatabaseIdentity::toJson() const {
    return {{Site, site},
            {File, file},
            {FileId, fileId},
            {Created, created},
            {PageSize, pageSize},
            {Guid, guid},
            {NextTransaction, qint64(nextTransaction)}};
}

std::optional<DatabaseIdentity> DatabaseIdentity::fromJson(const QJsonObject& json) {
    // A missing key reads as undefined, which is neither a string nor a whole number, so an object
    // lacking any field is rejected.
    for (const QLatin1String key : {Site, File, FileId, Created, Guid})
        if (!json.value(key).isString())
            return std::nullopt;
    for (const QLatin1String key : {PageSize, NextTransaction})
        if (!isWhole(json.value(key)))
            return std::nullopt;
    DatabaseIdentity id;
    id.site = json.value(Site).toString();
    id.file = json.value(File).toString();
    id.fileId = json.value(FileId).toString();
    id.created = json.value(Created).toString();
    id.pageSize = int(json.value(PageSize).toInteger());
    id.guid = json.value(Guid).toString();
    id.nextTransaction = json.value(NextTransaction).toInteger();
    // These are the same three fields readDatabaseIdentity demands from the server.
    if (id.file.isEmpty() || id.created.isEmpty() || id.pageSize <= 0)
        return std::nullopt;
    return id;
}

QString DatabaseIdentity::toText() const {
    // No field but the last may hold a space: the server's texts are
    // written without any, an empty one as "-".
    const auto word = [](const QString& s) {
        return s.isEmpty() ? QStringLiteral("-")
                           : QString(s).replace(QLatin1Char(' '), QLatin1Char('_'));
    };
    // The file goes last and unchanged, so fromText takes everything after " file=" as the path,
    // spaces included.
    return QStringLiteral(
               "created=%1 page_size=%2 guid=%3 file_id=%4 next_transaction=%5 site=%6 file=%7")
        .arg(word(created))
        .arg(pageSize)
        .arg(word(guid), word(fileId))
        .arg(nextTransaction)
        .arg(word(site), file);
}

std::optional<DatabaseIdentity> DatabaseIdentity::fromText(const QString& text) {
    // No earlier field can hold a space, so the first " file=" is the one toText wrote, even when
    // the path itself contains that text.
    const qsizetype fileAt = text.indexOf(QLatin1String(" file="));
    if (fileAt < 0)
        return std::nullopt;
    QJsonObject json{{File, text.mid(fileAt + 6)}};
    const QStringList words = text.left(fileAt).split(QLatin1Char(' '));
    const QList<QLatin1String> order{Created, PageSize, Guid, FileId, NextTransaction, Site};
    // Exactly six words must come before the file, in toText's order, each starting with its own
    // key and "=".
    if (words.size() != order.size())
        return std::nullopt;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString prefix = order[i] + QLatin1Char('=');
        if (!words[i].startsWith(prefix))
            return std::nullopt;
        QString value = words[i].mid(prefix.size());
        if (order[i] == PageSize || order[i] == NextTransaction) {
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            // The round trip through QString::number rejects forms such as "007" or "+5" that
            // toLongLong would accept.
            if (!ok || n < 0 || value != QString::number(n))
                return std::nullopt;
            json.insert(order[i], n);
        } else {
            json.insert(order[i], value == QLatin1String("-") ? QString() : value);
        }
    }
    // fromJson then applies its type checks and its rule that file, creation time and page size
    // are present.
    return fromJson(json);
}

DatabaseIdentity readDatabaseIdentity(Firebird::IAttachment* attachment) {
    return fb::guarded([&] {
        fb::Status status;
        const unsigned char items[] = {isc_info_db_id,     isc_info_creation_date,
                                       isc_info_page_size, isc_info_next_transaction,
                                       InfoDbFileId,       InfoDbGuid,
                                       isc_info_end};
        unsigned char buffer[2048] = {};
        attachment->getInfo(&status, sizeof items, items, sizeof buffer, buffer);
        DatabaseIdentity id;
        const unsigned char* p = buffer;
        const unsigned char* const end = buffer + sizeof buffer;
        // Clumplets: item, 2-byte little-endian length, value.
        while (p + 3 <= end && *p != isc_info_end && *p != isc_info_truncated) {
            const unsigned char item = *p;
            // Example: length bytes 04 00 give 4, and the value starts at the fourth byte of the
            // item.
            const unsigned length = unsigned(integerOf(p + 1, 2));
            const unsigned char* value = p + 3;
            // A length running past the buffer ends the parse and keeps what was read so far; the
            // check below then decides.
            if (length > unsigned(end - value))
                break;
            const unsigned char* const next = value + length;
            switch (item) {
            case isc_info_db_id:
                // A count, then the file's name and the site's.
                if (length > 0) {
                    // Skips the count byte. Both strings are bounded by next, so a damaged item
                    // yields empty names rather than bytes of the following item.
                    ++value;
                    id.file = countedString(value, next);
                    id.site = countedString(value, next);
                }
                break;
            case isc_info_creation_date:
                // Two 4-byte integers, days and then time, as timestampText takes them; any other
                // length leaves created empty and the check below throws.
                if (length == 8)
                    id.created = timestampText(std::uint32_t(integerOf(value, 4)),
                                               std::uint32_t(integerOf(value + 4, 4)));
                break;
            case isc_info_page_size:
                id.pageSize = int(integerOf(value, length));
                break;
            case isc_info_next_transaction:
                id.nextTransaction = integerOf(value, length);
                break;
            case InfoDbFileId:
                // The bytes are taken one character per byte, so any file id or GUID the server
                // sends becomes a string of the same length.
                id.fileId = QString::fromLatin1(reinterpret_cast<const char*>(value), length);
                break;
            case InfoDbGuid:
                id.guid = QString::fromLatin1(reinterpret_cast<const char*>(value), length);
                break;
            default:
                break; // isc_info_error for an item this server does not know
            }
            p = next;
        }
        // Without file, creation time and page size the identity could not be compared, so the
        // read fails with isc_infunk instead of returning a partial identity.
        if (id.file.isEmpty() || id.created.isEmpty() || id.pageSize <= 0)
            throw EngineError(EngineError::engineCodeOf(isc_infunk), -902,
                              QStringLiteral("The server did not say which database this is"),
                              isc_infunk);
        return id;
    });
}

// Empty when the compared fields agree; nextTransaction is left out of the comparison. A GUID
// counts only when both are known. Example: the same path with another file id gives "jiný soubor
// pod stejným jménem".
QString identityDifference(const DatabaseIdentity& a, const DatabaseIdentity& b) {
    QStringList out;
    if (a.created != b.created)
        out << QStringLiteral("čas vytvoření");
    if (a.pageSize != b.pageSize)
        out << QStringLiteral("velikost stránky");
    if (!a.guid.isEmpty() && !b.guid.isEmpty() && a.guid != b.guid)
        out << QStringLiteral("GUID");
    if (a.site != b.site)
        out << QStringLiteral("server");
    if (a.file != b.file)
        out << QStringLiteral("soubor");
    else if (a.fileId != b.fileId)
        out << QStringLiteral("jiný soubor pod stejným jménem");
    return out.join(QStringLiteral(", "));
}

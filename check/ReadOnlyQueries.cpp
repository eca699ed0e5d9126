/*
 * Runs SELECTs inside one read transaction started by the constructor, which attaches the database
 * first if needed, and returns every field as text. rows gives every row, value the first field of
 * the first row, and number that field as a whole number. A NULL becomes a null QString, and a
 * timestamp becomes ISO 8601 text. describeTarget names the alias, followed by the connection
 * string when the two differ.
 */
#include "ReadOnlyQueries.h"

#include "Database.h"
#include "FieldText.h"
#include "Statement.h"

#include <ibase.h>

#include <QDateTime>

#include <cstring>
#include <stdexcept>

using namespace Firebird;

namespace {

// The fractions of a second are decoded but not used, so the text is to whole seconds, with no
// time zone.
QString isoTimestamp(const unsigned char* field) {
    ISC_TIMESTAMP stamp{};
    std::memcpy(&stamp, field, sizeof stamp);
    unsigned year = 0, month = 0, day = 0, hours = 0, minutes = 0, seconds = 0, fractions = 0;
    fb::util()->decodeDate(stamp.timestamp_date, &year, &month, &day);
    fb::util()->decodeTime(stamp.timestamp_time, &hours, &minutes, &seconds, &fractions);
    return QDateTime(QDate(int(year), int(month), int(day)),
                     QTime(int(hours), int(minutes), int(seconds)))
        .toString(Qt::ISODate);
}

} // namespace

ReadOnlyQueries::ReadOnlyQueries(Database& database) : database_(database) {
    database_.open(); // nothing to do when attached already
    transaction_ = database_.startReadTransaction();
}

ReadOnlyQueries::~ReadOnlyQueries() = default;

QList<QStringList> ReadOnlyQueries::rows(const QString& sql) {
    QList<QStringList> out;
    fb::Statement statement(database_.attachment(), transaction_.get(), sql);
    fb::Ref<IResultSet> cursor = statement.openCursor();
    const unsigned count = statement.columnCount();
    fb::guarded([&] {
        fb::Status status;
        IMessageMetadata* meta = statement.outputMetadata();
        while (cursor->fetchNext(&status, statement.row()) == IStatus::RESULT_OK) {
            QStringList fields;
            for (unsigned i = 0; i < count; ++i) {
                short isNull = 0;
                std::memcpy(&isNull, statement.row() + meta->getNullOffset(&status, i),
                            sizeof isNull);
                if (isNull)
                    fields << QString();
                else if ((meta->getType(&status, i) & ~1u) == SQL_TIMESTAMP)
                    fields << isoTimestamp(statement.row() + meta->getOffset(&status, i));
                else
                    fields << fieldText(database_.attachment(), transaction_.get(), meta, i,
                                        statement.row());
            }
            out << fields;
        }
        cursor->close(&status);
        cursor.release();
    });
    return out;
}

QString ReadOnlyQueries::value(const QString& sql) {
    const QList<QStringList> all = rows(sql);
    // No row, or a row without columns, gives a null QString, which number then rejects.
    if (all.isEmpty() || all.first().isEmpty())
        return QString();
    return all.first().first();
}

std::int64_t ReadOnlyQueries::number(const QString& sql) {
    const QString text = value(sql);
    bool ok = false;
    const std::int64_t n = text.toLongLong(&ok);
    // Text such as "12.5" or an empty value fails toLongLong; the message names both the text and
    // the query.
    if (!ok)
        throw std::runtime_error("not a whole number: '" + text.toStdString() + "' from " +
                                 sql.toStdString());
    return n;
}

QString describeTarget(const Database& database) {
    const QString& alias = database.settings().alias;
    // For example, alias "hotel" with connection string "srv:/data/hotel.fdb" gives "hotel
    // (srv:/data/hotel.fdb)".
    if (database.connectionString() == alias)
        return alias;
    return alias + QStringLiteral(" (") + database.connectionString() + QLatin1Char(')');
}

/*
 * Turns the fields of a fetched Firebird row into text or timestamps. Each field is found in the
 * row buffer through the output metadata's null offset and data offset, read by its SQL type and
 * formatted. fetchEach opens the statement's cursor, fetches into statement.row() until the end or
 * maxRows, and builds each row column by column. fetchRowsAsText makes strings, and fetchRows adds
 * a decoded timestamp to date columns. Blobs are read through the same attachment and transaction,
 * and Firebird errors reach callers as EngineError.
 */
#include "db/FieldText.h"

#include "db/FbApi.h"
#include "db/RunLog.h"
#include "db/Statement.h"

#include <ibase.h>

#include <QDateTime>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

using namespace Firebird;

namespace {

// memcpy reads the value wherever its offset falls in the row buffer, whatever its alignment.
template <typename T> T read(const unsigned char* p) {
    T v{};
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Examples: 123 at scale -2 pads to "123", splits into "1" and "23" and gives "1.23". 5 at scale
// -3 pads to "0005" and gives "0.005". 1500 at scale -2 drops the fraction "00" and gives "15". 12
// at scale 2 gives "1200", while 0 stays "0". -5 at scale -2 gives "-0.05".
QString scaledInteger(long long value, int scale) {
    if (scale >= 0) {
        QString text = QString::number(value);
        if (value != 0)
            text += QString(scale, QLatin1Char('0'));
        return text;
    }
    const bool negative = value < 0;
    // The absolute value, kept unsigned so that the most negative value survives.
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                                  : static_cast<unsigned long long>(value);
    QString digits = QString::number(magnitude).rightJustified(-scale + 1, QLatin1Char('0'));
    QString whole = digits.left(digits.size() + scale);
    QString fraction = digits.right(-scale);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString text = negative ? QStringLiteral("-") : QString();
    text += whole;
    if (!fraction.isEmpty())
        text += QLatin1Char('.') + fraction;
    return text;
}

// -0.0 also compares equal to 0 and prints as "0"; other values keep 15 significant digits.
QString floating(double value) {
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

// Firebird time fractions are ten-thousandths of a second; dividing by 10 gives milliseconds, so
// 5678 becomes 567 ms.
QDateTime decodeTimestamp(ISC_DATE date, ISC_TIME time) {
    unsigned year = 0, month = 0, day = 0, hours = 0, minutes = 0, seconds = 0, fractions = 0;
    fb::util()->decodeDate(date, &year, &month, &day);
    fb::util()->decodeTime(time, &hours, &minutes, &seconds, &fractions);
    return QDateTime(QDate(int(year), int(month), int(day)),
                     QTime(int(hours), int(minutes), int(seconds), int(fractions / 10)));
}

// Segments are appended until getSegment returns neither OK nor SEGMENT, which marks the end.
// SEGMENT means only part of a longer segment fit in the chunk, and the next call returns the
// rest. The bytes are decoded as UTF-8.
QString blobText(IAttachment* attachment, ITransaction* transaction, ISC_QUAD id) {
    return fb::guarded([&] {
        fb::Status status;
        IBlob* blob = attachment->openBlob(&status, transaction, &id, 0, nullptr);
        QByteArray bytes;
        char chunk[8192];
        for (;;) {
            unsigned got = 0;
            const int result = blob->getSegment(&status, sizeof chunk, chunk, &got);
            if (result == IStatus::RESULT_OK || result == IStatus::RESULT_SEGMENT)
                bytes.append(chunk, got);
            else
                break;
        }
        blob->close(&status);
        return QString::fromUtf8(bytes);
    });
}

} // namespace

QString fieldText(IAttachment* attachment, ITransaction* transaction, IMessageMetadata* metadata,
                  unsigned index, const unsigned char* row, TimestampText timestamps) {
    return fb::guarded([&]() -> QString {
        fb::Status status;
        // The null indicator is a short; NULL gives an empty QString, the same as an unhandled
        // type.
        if (read<short>(row + metadata->getNullOffset(&status, index)))
            return QString();
        const unsigned char* p = row + metadata->getOffset(&status, index);
        const int scale = metadata->getScale(&status, index);
        // Clearing the low bit drops the nullable flag, so both forms of a type reach one case.
        switch (metadata->getType(&status, index) & ~1u) {
        // CHAR is padded with blanks to its declared byte length, so trailing blanks are stripped,
        // including any that were stored.
        case SQL_TEXT: {
            QString text = QString::fromUtf8(reinterpret_cast<const char*>(p),
                                             metadata->getLength(&status, index));
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            return text;
        }
        case SQL_VARYING:
            // VARCHAR holds a 2-byte length, then that many bytes.
            return QString::fromUtf8(reinterpret_cast<const char*>(p) + 2, read<unsigned short>(p));
        case SQL_SHORT:
            return scaledInteger(read<short>(p), scale);
        case SQL_LONG:
            return scaledInteger(read<int>(p), scale);
        case SQL_INT64:
            return scaledInteger(read<long long>(p), scale);
        case SQL_FLOAT:
            return floating(read<float>(p));
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return floating(read<double>(p));
        case SQL_BOOLEAN:
            return read<unsigned char>(p) ? QStringLiteral("True") : QStringLiteral("False");
        case SQL_TIMESTAMP: {
            const auto ts = read<ISC_TIMESTAMP>(p);
            const QDateTime when = decodeTimestamp(ts.timestamp_date, ts.timestamp_time);
            // Iso suits values that are parsed again; otherwise the system locale formats the
            // value as the run log does.
            return timestamps == TimestampText::Iso ? when.toString(Qt::ISODate)
                                                    : RunLog::timeStamp(when, QLocale::system());
        }
        case SQL_TYPE_DATE:
            // A date becomes midnight of that day before it is formatted.
            return RunLog::timeStamp(decodeTimestamp(read<ISC_DATE>(p), 0), QLocale::system());
        case SQL_TYPE_TIME: {
            const QTime time = decodeTimestamp(0, read<ISC_TIME>(p)).time();
            return QLocale::system().toString(time, RunLog::longTimeFormat(QLocale::system()));
        }
        case SQL_BLOB:
            return blobText(attachment, transaction, read<ISC_QUAD>(p));
        default:
            return QString();
        }
    });
}

// A field of another type throws std::runtime_error, not EngineError, since guarded converts only
// Firebird's exception.
std::optional<QDateTime> fieldTimestamp(IMessageMetadata* metadata, unsigned index,
                                        const unsigned char* row) {
    return fb::guarded([&]() -> std::optional<QDateTime> {
        fb::Status status;
        const unsigned type = metadata->getType(&status, index) & ~1u;
        if (type != SQL_TIMESTAMP && type != SQL_TYPE_DATE)
            throw std::runtime_error("field " + std::to_string(index) +
                                     " is not a date or a timestamp");
        if (read<short>(row + metadata->getNullOffset(&status, index)))
            return std::nullopt;
        const unsigned char* p = row + metadata->getOffset(&status, index);
        if (type == SQL_TYPE_DATE)
            return decodeTimestamp(read<ISC_DATE>(p), 0);
        const auto ts = read<ISC_TIMESTAMP>(p);
        return decodeTimestamp(ts.timestamp_date, ts.timestamp_time);
    });
}

namespace {

// Every row of an open statement, each field made by one call of field.
template <typename Row, typename MakeField>
QList<Row> fetchEach(fb::Statement& statement, qsizetype maxRows, MakeField field) {
    fb::Ref<IResultSet> cursor = statement.openCursor();
    const unsigned columns = statement.columnCount();
    return fb::guarded([&] {
        fb::Status status;
        QList<Row> rows;
        // A negative maxRows means no limit. The limit is checked before fetchNext, so no row is
        // fetched and then lost; with 0 the cursor is still opened and closed.
        while ((maxRows < 0 || rows.size() < maxRows) &&
               cursor->fetchNext(&status, statement.row()) == IStatus::RESULT_OK) {
            Row fields;
            for (unsigned i = 0; i < columns; ++i)
                fields << field(i);
            rows << fields;
        }
        // close() consumes the cursor, hence the release that follows.
        cursor->close(&status);
        cursor.release();
        return rows;
    });
}

} // namespace

QList<QStringList> fetchRowsAsText(fb::Statement& statement, qsizetype maxRows,
                                   TimestampText timestamps) {
    return fetchEach<QStringList>(statement, maxRows, [&](unsigned i) {
        return fieldText(statement.attachment(), statement.transaction(),
                         statement.outputMetadata(), i, statement.row(), timestamps);
    });
}

QList<QList<FieldValue>> fetchRows(fb::Statement& statement, qsizetype maxRows) {
    return fetchEach<QList<FieldValue>>(statement, maxRows, [&](unsigned i) {
        IMessageMetadata* metadata = statement.outputMetadata();
        // Date and timestamp columns keep both their ISO text and the decoded QDateTime; a NULL
        // one gets std::nullopt.
        FieldValue value{fieldText(statement.attachment(), statement.transaction(), metadata, i,
                                   statement.row(), TimestampText::Iso)};
        const unsigned type = fb::guarded([&] {
            fb::Status status;
            return metadata->getType(&status, i) & ~1u;
        });
        if (type == SQL_TIMESTAMP || type == SQL_TYPE_DATE)
            value.timestamp = fieldTimestamp(metadata, i, statement.row());
        return value;
    });
}

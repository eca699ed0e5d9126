#pragma once

#include <firebird/Interface.h>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace fb {
class Statement;
}

// How a timestamp is written: in the regional format, as the run log and the
// window show it, or in ISO 8601 for reports that scripts read.
enum class TimestampText { Regional, Iso };

// Turns one field of a fetched row into the text the program works with:
// integers in plain decimal, scaled and floating values without trailing
// zeros, CHAR values without their padding, dates in the regional format,
// null as a null QString.
QString fieldText(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                  Firebird::IMessageMetadata* metadata, unsigned index, const unsigned char* row,
                  TimestampText timestamps = TimestampText::Regional);

// One field that is a DATE or TIMESTAMP (in dialect 1 a DATE holds the time
// too) as the value it is, to be formatted once where it is shown: no text
// in a regional format that would have to be parsed back. Null is nullopt;
// a field of another type throws std::runtime_error.
std::optional<QDateTime> fieldTimestamp(Firebird::IMessageMetadata* metadata, unsigned index,
                                        const unsigned char* row);

// A fetched field: its text as fieldText writes it, and for a date or a
// timestamp the value itself.
struct FieldValue {
    QString text;
    std::optional<QDateTime> timestamp = std::nullopt;
};

// The rows a SELECT gives, at most maxRows of them (all when negative), each
// field as fieldText writes it; the cursor is closed at the end. Throws
// EngineError.
QList<QStringList> fetchRowsAsText(fb::Statement& statement, qsizetype maxRows = -1,
                                   TimestampText timestamps = TimestampText::Regional);
// The same rows with each date and timestamp also as a value (texts in ISO 8601).
QList<QList<FieldValue>> fetchRows(fb::Statement& statement, qsizetype maxRows = -1);

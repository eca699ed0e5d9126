#pragma once

#include <firebird/Interface.h>

#include <QList>
#include <QString>
#include <QStringList>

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

// The rows a SELECT gives, at most maxRows of them (all when negative), each
// field as fieldText writes it; the cursor is closed at the end. Throws
// EngineError.
QList<QStringList> fetchRowsAsText(fb::Statement& statement, qsizetype maxRows = -1,
                                   TimestampText timestamps = TimestampText::Regional);

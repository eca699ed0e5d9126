#pragma once

#include <firebird/Interface.h>

#include <QString>

// Turns one field of a fetched row into the text the program works with:
// integers in plain decimal, scaled and floating values without trailing
// zeros, CHAR values without their padding, dates in the regional format,
// null as the empty text.
QString fieldText(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                  Firebird::IMessageMetadata* metadata, unsigned index, const unsigned char* row);

#pragma once

#include <QString>

#include <cstdint>

// Errors that a newer server (Firebird 4.0 and later) reports with codes the
// Firebird 3 client library has no text for: it prints only "unknown ISC
// error N" and drops what the server sent with the code. Told here in Czech,
// with the server's arguments, so that the log says what happened.

// The meaning of a code newer than the client, in Czech without diacritics
// (the run log's own wording); empty for a code not known here either.
QString newerServerErrorMeaning(std::intptr_t code);

// The status vector's text with every code the client could not name
// replaced by a Czech sentence, the code's meaning where known and the
// arguments the server sent with it. formatted is what the client made of
// the vector; it is returned as it is when the client named every code.
QString withNewerServerErrors(const std::intptr_t* status, const QString& formatted);

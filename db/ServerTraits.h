#pragma once

#include <QString>

#include <cstdint>

class Database;
class ReadOnlyQueries;

// What a server accepts that another does not, asked of the server itself
// rather than guessed from its version: a hotel may run any of them.

// Firebird 4.0's "SUSPEND could not be used without RETURNS clause in
// PROCEDURE or EXECUTE BLOCK"; the Firebird 3 client has no name for it.
inline constexpr std::intptr_t IscSuspendWithoutReturns = 335545265;

// Whether the server refuses SUSPEND in a procedure that returns nothing
// (Firebird 4.0 and later). Asked by preparing, never running, a block with
// nothing but SUSPEND. False when the server accepts it; throws EngineError
// when the question itself cannot be put (no connection).
bool refusesSuspendWithoutReturns(ReadOnlyQueries& queries);

// The engine's version ("3.0.11", "4.0.5"); empty when it cannot be read.
QString engineVersion(ReadOnlyQueries& queries);
// The major version of such a text; 0 when there is none.
int engineMajorVersion(const QString& version);

#pragma once

#include "settings/ConnectionSettings.h"

#include <QString>

#include <optional>

class Database;

// A test's own look at a database through a connection of its own (never the
// connection under test): one value, or one statement committed.

// The first value of the query's first row, RefusedValue when the engine
// refused it; the connection's log lines go to logPath.
QString valueThrough(const ConnectionSettings& settings, const QString& logPath,
                     const QString& sql);
// Runs one statement and commits it: empty, or the engine's message.
QString execThrough(const ConnectionSettings& settings, const QString& sql);

// The server's number of the connection's attachment (CURRENT_CONNECTION);
// none while it is not attached or the server does not answer.
std::optional<qint64> attachmentIdOf(Database& database);

#pragma once

#include <QString>

class Database;
class EngineError;

// What the check program says when it cannot attach, so that the operator
// knows what to change: a database file of this computer that another
// program keeps open names that program; any other failure names the alias,
// the connection string, the user and role and the files they come from,
// then Firebird's message.
QString connectFailureMessage(const Database& database, const QString& settingsDir,
                              const EngineError& error);

#pragma once

#include <firebird/Interface.h>

// The statements and scripts the tool sends are written for SQL dialect 1
// (double quotes delimit text and dates). On a database of any other dialect
// the early steps would change data and the server scripts would then fail,
// leaving the update half done: such a database is refused at attach time.

// The database's SQL dialect as the server reports it; throws EngineError.
int databaseSqlDialect(Firebird::IAttachment* attachment);

// Throws EngineError naming the dialect when it is not dialect 1.
void requireDialectOne(Firebird::IAttachment* attachment);

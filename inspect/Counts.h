#pragma once

#include "inspect/Finding.h"

#include <QString>

#include <cstdint>
#include <optional>

class ReadOnlyQueries;

// A row count the server may be unable to make (a table or column missing):
// empty then, never a 0 that could pass for "nothing to do".
using Count = std::optional<std::int64_t>;

// The number sql counts, or empty with a "count" finding that gives the
// server's message (after "what: " when what is given).
Count tryCount(ReadOnlyQueries& queries, const QString& sql, Findings& findings,
               const QString& what = QString());

// The rows of FBS_VAT with the given rate, as tryCount counts them.
Count countVatRate(ReadOnlyQueries& queries, int rate, Findings& findings,
                   const QString& what = QString());

// Adds part to total; an empty part leaves the total empty.
void addCount(Count& total, const Count& part);

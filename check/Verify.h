#pragma once

#include "Finding.h"
#include "ScriptObjects.h"

#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>
#include <optional>

class Database;

// Rows still at an old rate that one of the update's statements would change.
struct LeftAtOldRate {
    QString table; // lower case
    int oldRate = 0;
    std::optional<std::int64_t> rows; // empty when the server could not count
};

struct VerifyReport {
    QString connection;
    QList<LeftAtOldRate> leftAtOldRates; // one entry per statement
    std::optional<std::int64_t> fbsVat15;
    std::optional<std::int64_t> fbsVat21;
    QList<ScriptObjectState> objects;
    std::optional<std::int64_t> stayingGroups;
    Findings findings;

    bool ok() const { return findings.isEmpty(); }
    // Rows per table, both rates together; tables in the order of the statements.
    QList<QPair<QString, std::optional<std::int64_t>>> rowsPerTable() const;
};

// Reads everything in one read-only transaction; throws EngineError when the
// database cannot be reached.
VerifyReport runVerify(Database& database);

#pragma once

#include "Counts.h"
#include "Finding.h"
#include "ScriptObjects.h"

#include <QList>
#include <QPair>
#include <QString>

class Database;

// Rows still at an old rate that one of the update's statements would change.
struct LeftAtOldRate {
    QString table; // lower case
    int oldRate = 0;
    Count rows; // empty when the server could not count
};

struct VerifyReport {
    QString connection;
    QList<LeftAtOldRate> leftAtOldRates; // one entry per statement
    Count fbsVat15;
    Count fbsVat21;
    QList<ScriptObjectState> objects;
    Count stayingGroups;
    Findings findings;

    bool ok() const { return findings.isEmpty(); }
    // Rows per table, both rates together; tables in the order of the statements.
    QList<QPair<QString, Count>> rowsPerTable() const;
};

// Reads everything in one read-only transaction; throws EngineError when the
// database cannot be reached.
VerifyReport runVerify(Database& database);

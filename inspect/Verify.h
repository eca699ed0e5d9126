#pragma once

#include "inspect/Counts.h"
#include "inspect/Finding.h"
#include "inspect/RunRecordReport.h"
#include "inspect/ScriptObjects.h"
#include "update/StockAndBanquetsUpdate.h"

#include <QList>
#include <QPair>
#include <QString>

class Database;

// Rows still at an old rate that one of the update's statements would change.
struct LeftAtOldRate {
    QString table; // lower case
    int oldRate = 0;
    Count rows;         // empty when the server could not count
    bool stock = false; // a statement of the stock update, not of the full run
};

struct VerifyReport {
    QString connection;
    QList<LeftAtOldRate> leftAtOldRates; // one entry per statement
    Count fbsVat15;
    Count fbsVat21;
    QList<ScriptObjectState> objects;
    Count stayingGroups;
    // Detail rows of the first parts of stays that step 7 split at
    // 31.12.2012 that have the 2013 rate 15 % again; the split left them at 14.
    Count splitFirstPartsAt2013Rate;
    RecordedRuns runs;
    // No run is recorded and none of the procedures and the trigger is
    // there: one finding says so instead of one per table.
    bool notUpdatedYet = false;
    // The full run is done and the stock update is not: its rows are one
    // finding that names the next step, not one finding per table.
    bool stockUpdatePending = false;
    // The newest full run of the record ended without a failed statement and
    // its procedures and trigger are in place.
    bool fullRunDone = false;
    // After option c: groups whose split first part is not charged.
    QStringList unchargedFirstPartGroups;
    Findings findings;

    bool ok() const { return findings.isEmpty(); }
    // Rows per table, both rates together; tables in the order of the statements.
    QList<QPair<QString, Count>> rowsPerTable() const;
    // "fbs_stock_itm: 3 řádky se sazbou 14 %" for each stock statement that
    // would change rows.
    QStringList stockRowsLeft() const;
};

// Reads everything in one read-only transaction; throws EngineError when the
// database cannot be reached.
VerifyReport runVerify(Database& database);

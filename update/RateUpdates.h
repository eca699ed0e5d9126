#pragma once

#include <QList>
#include <QString>

// One update statement that moves VAT rates, kept as its parts so that the
// rows it would change can be counted with the same condition.
struct RateUpdate {
    QString table;
    QString alias; // empty: the table has none in the statement
    QString set;
    QString condition;
    // The rate the statement moves rows from (14 or 20) and the one it moves
    // them to (15 or 21), as the set part and the condition name them.
    int oldRate = 0;
    int newRate = 0;
    // Stock items only: the part of the condition that asks whether a row of
    // the new rate exists in FBS_VAT ("exists (...)"); empty for the others.
    QString newRateGuard;

    // "update <table> [<alias>] set <set> where <condition> [and <guard>]"
    QString statement() const;
    // "select count(*) from <table> [<alias>] where <condition> [and <guard>]":
    // how many rows the statement would change, further narrowed by
    // extraCondition if given. assumingNewRate leaves the guard out: what the
    // statement will change once step 2 has added the missing rate.
    QString countStatement(const QString& extraCondition = QString(),
                           bool assumingNewRate = false) const;
};

// A rate update of the full run with the log label written before it.
struct StepRateUpdate {
    int step;
    QString logLabel;
    RateUpdate update;
};

// The rate updates of steps 1, 3, 4 and 5, in the order they are sent. Step 2
// inserts missing rows instead (FullUpdateRun).
const QList<StepRateUpdate>& stepRateUpdates();

// The twelve statements of the stock and banquet update, in the order they
// are sent.
const QList<RateUpdate>& stockRateUpdates();

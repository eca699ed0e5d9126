#pragma once

#include "update/RateUpdates.h"

#include <QList>
#include <QString>

// A statement of the update that moves rows from an old rate to a new one,
// as the checks count it: with the statement's own table and condition.
struct RateStatement {
    RateUpdate update; // the statement itself
    int step = 0;      // 1, 3, 4 or 5 of the full run; 0 for the stock update

    // The statement's table in lower case, as the reports name it ("pos_taxes").
    QString table() const { return update.table.toLower(); }

    // The rows the statement would change, further narrowed by extraCondition.
    QString countSql(const QString& extraCondition = QString()) const {
        return update.countStatement(extraCondition);
    }
    // The same once step 2 has added a missing new rate to FBS_VAT: the
    // stock items' statements change nothing without it. Where the rate is
    // there already, or for a statement that does not ask, it is countSql().
    QString countSqlAssumingNewRate() const { return update.countStatement(QString(), true); }
};

// Steps 1, 3, 4 and 5 of the full run, then the stock update, in the order
// the update sends them.
QList<RateStatement> rateStatements();

// The table of step 5.
inline const QString ReservationRowsTable = QStringLiteral("rec_mm_rezdet");
// What a later run's statement leaves out (SplitStays), as a condition for
// countSql: the rows verify counts are exactly those that the next run
// changes. Empty for the statements that leave nothing out.
QString nextRunCondition(const RateStatement& statement);

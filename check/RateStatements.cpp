/*
 * Turns the rate updates of the steps and of the stock into RateStatements, whose count queries
 * tell how many rows each update would touch. The step statements come first in the list, then the
 * stock ones. When a condition ends with the FBS_VAT guard, the guard is split off into
 * newRateGuard. countSql then counts with the guard, and countSqlAssumingNewRate counts without
 * it, as if the new rate were there already.
 */
#include "RateStatements.h"

#include "RateUpdates.h"

#include <QRegularExpression>

namespace {

// The stock items' statements end their condition with the guard
// "and exists (select 1 from FBS_VAT where VAT_RATE = <new rate>)".
const QRegularExpression NewRateGuard(
    QStringLiteral(R"(^(.*\S)\s+and\s+(exists\s*\(\s*select\s+1\s+from\s+FBS_VAT\s+where\s+)"
                   R"(VAT_RATE\s*=\s*\d+\s*\))$)"),
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);

RateStatement fromUpdate(const RateUpdate& update, bool stock) {
    RateStatement statement;
    statement.table = update.table.toLower();
    statement.target =
        update.alias.isEmpty() ? update.table : update.table + QLatin1Char(' ') + update.alias;
    statement.condition = update.condition;
    statement.oldRate = update.oldRate;
    statement.stock = stock;
    // For example, "X = 1 and exists (select 1 from FBS_VAT where VAT_RATE = 21)" leaves the
    // condition "X = 1" and the guard "exists (...)". A condition without the guard is kept whole,
    // and its newRateGuard stays empty.
    if (const auto guard = NewRateGuard.match(update.condition); guard.hasMatch()) {
        statement.condition = guard.captured(1);
        statement.newRateGuard = guard.captured(2);
    }
    return statement;
}

} // namespace

QString RateStatement::countSql(const QString& extraCondition) const {
    // The condition is put in parentheses so that an "or" inside it cannot bind to the ands added
    // after it.
    QString where = QLatin1Char('(') + condition + QLatin1Char(')');
    if (!newRateGuard.isEmpty())
        where += QStringLiteral(" and ") + newRateGuard;
    if (!extraCondition.isEmpty())
        where += QStringLiteral(" and ") + extraCondition;
    return QStringLiteral("select count(*) from ") + target + QStringLiteral(" where ") + where;
}

QString RateStatement::countSqlAssumingNewRate() const {
    return QStringLiteral("select count(*) from ") + target + QStringLiteral(" where (") +
           condition + QLatin1Char(')');
}

QList<RateStatement> rateStatements() {
    QList<RateStatement> out;
    for (const StepRateUpdate& step : stepRateUpdates())
        out << fromUpdate(step.update, false);
    for (const RateUpdate& update : stockRateUpdates())
        out << fromUpdate(update, true);
    return out;
}

QString departsIn2013Condition() {
    return QStringLiteral("rec_mm_rezdet.cislorezervace in (select CisloRezervace from "
                          "rec_mm_rezervace where DatumOdjezd > \"1.1.2013\")");
}

#include "inspect/RateStatements.h"

#include "update/SplitStays.h"

#include <QStringList>

QList<RateStatement> rateStatements() {
    QList<RateStatement> out;
    for (const StepRateUpdate& step : stepRateUpdates())
        out << RateStatement{step.update, step.step};
    for (const RateUpdate& update : stockRateUpdates())
        out << RateStatement{update, 0};
    return out;
}

QString nextRunCondition(const RateStatement& statement) {
    // A statement of the stock update has the step-5 table? Never: only
    // step 5's statements leave rows out.
    if (statement.step != 5)
        return {};
    QStringList out;
    for (const QString& condition : SplitStays::sparedConditions(statement.update))
        out << QStringLiteral("not ") + condition;
    return out.join(QStringLiteral(" and "));
}

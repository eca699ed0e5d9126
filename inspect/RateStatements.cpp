#include "inspect/RateStatements.h"

QList<RateStatement> rateStatements() {
    QList<RateStatement> out;
    for (const StepRateUpdate& step : stepRateUpdates())
        out << RateStatement{step.update, step.step};
    for (const RateUpdate& update : stockRateUpdates())
        out << RateStatement{update, 0};
    return out;
}

QString departsIn2013Condition() {
    return QStringLiteral("rec_mm_rezdet.cislorezervace in (select CisloRezervace from "
                          "rec_mm_rezervace where DatumOdjezd > \"1.1.2013\")");
}

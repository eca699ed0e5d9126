#include "update/RateUpdates.h"

namespace {

QString guarded(const RateUpdate& update) {
    return update.newRateGuard.isEmpty()
               ? update.condition
               : update.condition + QStringLiteral(" and ") + update.newRateGuard;
}

QString target(const RateUpdate& update) {
    return update.alias.isEmpty() ? update.table : update.table + QLatin1Char(' ') + update.alias;
}

// Both halves of a step: 14 to 15, then 20 to 21, in a condition that names
// the old rate as %1 and a SET part that names the new one as %1.
QList<StepRateUpdate> halves(int step, const QString& table, const QString& set,
                             const QString& condition) {
    const QString label = QStringLiteral("KROK %1").arg(step);
    return {
        {step,
         label.leftJustified(15) + QStringLiteral("| "),
         {table, {}, set.arg(15), condition.arg(14), 14, 15, {}}},
        {step,
         (label + QLatin1Char('b')).leftJustified(15) + QStringLiteral("| "),
         {table, {}, set.arg(21), condition.arg(20), 20, 21, {}}},
    };
}

QList<StepRateUpdate> makeStepRateUpdates() {
    QList<StepRateUpdate> all;
    all << halves(1, QStringLiteral("pos_taxes"), QStringLiteral("pos_taxes.percentage = %1"),
                  QStringLiteral("pos_taxes.percentage = %1"));
    all << halves(3, QStringLiteral("cissluz"), QStringLiteral("cissluz.dph = %1"),
                  QStringLiteral("cissluz.dph = %1 and cissluz.typsluzby <> 1"));
    QList<StepRateUpdate> step4 = halves(
        4, QStringLiteral("VLH_KONFIG"), QStringLiteral("VLH_KONFIG.hodnotacz = \"%1\""),
        QStringLiteral("VLH_KONFIG.hodnotacz = \"%1\" and VLH_KONFIG.Item like \"DPHSazba%\""));
    // This label has always had one blank more than the others.
    step4[1].logLabel = QStringLiteral("KROK 4b         | ");
    all << step4;
    all << halves(5, QStringLiteral("rec_mm_rezdet"), QStringLiteral("DPH = %1"),
                  QStringLiteral("MarkovanoDo is null and DPH = %1 and rec_mm_rezdet.datumdo >= "
                                 "\"1.1.2013\""));
    return all;
}

// Stock items point at a rate row. Where no row of the new rate exists the
// sub-select would be null and every item would lose its rate; the exists
// guard makes the statement change nothing then, decided by the server in
// the same statement.
RateUpdate stockItems(int oldRate, int newRate) {
    return {
        QStringLiteral("FBS_STOCK_ITM"),
        {},
        QStringLiteral("ID_VAT = (select first 1 ID_VAT from FBS_VAT where VAT_RATE = %1)")
            .arg(newRate),
        QStringLiteral("ID_VAT in (select ID_VAT from FBS_VAT where VAT_RATE = %1)").arg(oldRate),
        oldRate,
        newRate,
        QStringLiteral("exists (select 1 from FBS_VAT where VAT_RATE = %1)").arg(newRate)};
}

// Rows of production and banquet documents dated 1.1.2013 or later.
RateUpdate documentRows(const char* table, int oldRate, int newRate) {
    return {QLatin1String(table),
            QStringLiteral("A"),
            QStringLiteral("A.VAT = %1").arg(newRate),
            QStringLiteral("A.VAT is not null and A.VAT = %1 and (select B.STO_DATE from "
                           "FBS_PROD_LISTS B where A.ID_VOUCHER = B.ID_VOUCHER) >= \"1.1.2013\"")
                .arg(oldRate),
            oldRate,
            newRate,
            {}};
}

// Rows of banquet production processes (types 20 and 21).
RateUpdate processRows(const char* table, int oldRate, int newRate) {
    return {QLatin1String(table),
            QStringLiteral("A"),
            QStringLiteral("A.VAT = %1").arg(newRate),
            QStringLiteral("A.VAT is not null and A.VAT = %1 and (select PROC_TYPE from "
                           "FBS_PROD_PROCS B where A.ID_PRODUCTION_PROC = B.ID_PRODUCTION_PROC) in "
                           "(20,21)")
                .arg(oldRate),
            oldRate,
            newRate,
            {}};
}

} // namespace

QString RateUpdate::statement() const {
    return QStringLiteral("update ") + target(*this) + QStringLiteral(" set ") + set +
           QStringLiteral(" where ") + guarded(*this);
}

QString RateUpdate::countStatement(const QString& extraCondition, bool assumingNewRate) const {
    QString where = assumingNewRate ? condition : guarded(*this);
    if (!extraCondition.isEmpty())
        where = QLatin1Char('(') + where + QStringLiteral(") and ") + extraCondition;
    return QStringLiteral("select count(*) from ") + target(*this) + QStringLiteral(" where ") +
           where;
}

const QList<StepRateUpdate>& stepRateUpdates() {
    static const QList<StepRateUpdate> all = makeStepRateUpdates();
    return all;
}

const QList<RateUpdate>& stockRateUpdates() {
    static const QList<RateUpdate> all = {
        stockItems(14, 15),
        stockItems(20, 21),
        documentRows("FBS_PROD_LIST_ITM", 14, 15),
        documentRows("FBS_PROD_LIST_ITM", 20, 21),
        documentRows("FBS_PROD_LIST_ITM_R", 14, 15),
        documentRows("FBS_PROD_LIST_ITM_R", 20, 21),
        documentRows("FBS_PROD_LISTS_R", 14, 15),
        documentRows("FBS_PROD_LISTS_R", 20, 21),
        processRows("FBS_PROD_PROCS_R", 14, 15),
        processRows("FBS_PROD_PROCS_R", 20, 21),
        processRows("FBS_PROD_ITEMS_R", 14, 15),
        processRows("FBS_PROD_ITEMS_R", 20, 21),
    };
    return all;
}

#include "inspect/Verify.h"

#include <algorithm>

#include "db/Database.h"
#include "db/ReadOnlyQueries.h"
#include "inspect/DatabaseState.h"
#include "inspect/RateStatements.h"
#include "text/CzechText.h"
#include "update/SplitStays.h"
#include "update/StayingGuestStatements.h"

namespace {

QString rowsText(std::int64_t n) {
    return czechRows(n);
}

void checkVatRate(const Count& rows, int rate, Findings& findings) {
    // A count that failed is a finding already.
    if (!rows || *rows == 1)
        return;
    findings << Finding{QStringLiteral("fbs_vat"),
                        QStringLiteral("FBS_VAT: %1 se sazbou %2 %, má být právě jeden")
                            .arg(rowsText(*rows))
                            .arg(rate)};
}

QString leftText(const LeftAtOldRate& left) {
    return QStringLiteral("%1: %2 se sazbou %3 %")
        .arg(left.table, rowsText(*left.rows))
        .arg(left.oldRate);
}

// Every statement of the full run finds nothing left to change, and some of
// the stock update's still would: the operator has the stock update ahead.
bool stockUpdateIsNext(const QList<LeftAtOldRate>& left) {
    bool stockRowsLeft = false;
    for (const LeftAtOldRate& l : left) {
        if (!l.rows)
            return false;
        if (!l.stock && *l.rows > 0)
            return false;
        stockRowsLeft = stockRowsLeft || (l.stock && *l.rows > 0);
    }
    return stockRowsLeft;
}

} // namespace

QStringList VerifyReport::stockRowsLeft() const {
    QStringList out;
    for (const LeftAtOldRate& left : leftAtOldRates)
        if (left.stock && left.rows && *left.rows > 0)
            out << leftText(left);
    return out;
}

QList<QPair<QString, Count>> VerifyReport::rowsPerTable() const {
    QList<QPair<QString, Count>> out;
    for (const LeftAtOldRate& left : leftAtOldRates) {
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const auto& entry) { return entry.first == left.table; });
        if (it == out.end()) {
            out << qMakePair(left.table, left.rows);
        } else {
            addCount(it->second, left.rows);
        }
    }
    return out;
}

VerifyReport runVerify(Database& database) {
    VerifyReport report;
    report.connection = describeTarget(database);

    ReadOnlyQueries queries(database);
    Findings& findings = report.findings;
    findings << databaseStateFindings(queries);
    report.runs = readRecordedRuns(queries);

    for (const RateStatement& statement : rateStatements()) {
        LeftAtOldRate left{statement.table(), statement.update.oldRate, std::nullopt,
                           statement.step == 0};
        const QString extra =
            statement.table() == ReservationRowsTable ? departsIn2013Condition() : QString();
        left.rows = tryCount(queries, statement.countSql(extra), findings, statement.table());
        report.leftAtOldRates << left;
    }
    report.stockUpdatePending = stockUpdateIsNext(report.leftAtOldRates);
    if (report.stockUpdatePending) {
        findings << Finding{QStringLiteral("stock_update_pending"),
                            QStringLiteral("Celý běh aktualizace je hotov, dalším krokem je "
                                           "„%1“: řádky skladu a rautů mají ještě starou sazbu")
                                .arg(StockUpdateCaption)};
    } else {
        for (const LeftAtOldRate& left : report.leftAtOldRates)
            if (left.rows && *left.rows > 0)
                findings << Finding{QStringLiteral("left_at_old_rates"), leftText(left)};
    }

    report.fbsVat15 = countVatRate(queries, 15, findings, QStringLiteral("fbs_vat"));
    report.fbsVat21 = countVatRate(queries, 21, findings, QStringLiteral("fbs_vat"));
    checkVatRate(report.fbsVat15, 15, findings);
    checkVatRate(report.fbsVat21, 21, findings);

    report.objects = readScriptObjects(queries);
    for (const ScriptObjectState& object : report.objects)
        findings << object.problems();

    report.splitFirstPartsAt2013Rate =
        tryCount(queries,
                 QStringLiteral("select count(*) from rec_mm_rezdet where DPH = 15 and ") +
                     SplitStays::firstPartCondition(),
                 findings, QStringLiteral("rec_mm_rezdet"));
    if (report.splitFirstPartsAt2013Rate && *report.splitFirstPartsAt2013Rate > 0)
        findings << Finding{
            QStringLiteral("split_first_part_at_2013_rate"),
            QStringLiteral("rec_mm_rezdet: %1 prvních částí pobytů rozdělených k 31.12.2012 "
                           "se sazbou 15 % (noci roku 2012 mají mít 14 %)")
                .arg(rowsText(*report.splitFirstPartsAt2013Rate))};

    // Option a of step 7 leaves the staying groups alone on purpose: they are
    // reported, not found wanting.
    Findings ignored;
    report.stayingGroups = tryCount(queries, StayingGuestStatements::groupCountQuery(), ignored);

    const bool noScriptObject = std::none_of(report.objects.cbegin(), report.objects.cend(),
                                             [](const ScriptObjectState& o) { return o.present; });
    report.notUpdatedYet = report.runs && report.runs->isEmpty() && noScriptObject;
    if (report.notUpdatedYet) {
        // Every table at the old rates and no procedure is what a database
        // before its update looks like, not a list of faults.
        static const QStringList expectedBefore = {
            QStringLiteral("left_at_old_rates"), QStringLiteral("stock_update_pending"),
            QStringLiteral("fbs_vat"),           QStringLiteral("procedure"),
            QStringLiteral("trigger"),           QStringLiteral("grant")};
        Findings kept;
        for (const Finding& f : findings)
            if (!expectedBefore.contains(f.check))
                kept << f;
        findings = Findings{{QStringLiteral("not_updated_yet"),
                             QStringLiteral("Aktualizace na této databázi ještě neproběhla "
                                            "(žádný záznam o běhu, procedury a trigger nejsou "
                                            "nainstalovány)")}} +
                   kept;
    }
    return report;
}

/*
 * Gathers every check of a database after its rate update into one VerifyReport, read through one
 * ReadOnlyQueries. runVerify walks the checks in order: database state, the recorded runs, one
 * count per rate statement of the rows its next run would still change, the installed script
 * objects, the FBS_VAT rows, split stays and, after option c, uncharged first parts. Each failed
 * query becomes a finding, not an exception. The order matters: fullRunDone must be known before
 * stockUpdatePending is decided. The not-updated-yet filter runs last, so it sees every finding
 * made before it. stockRowsLeft and rowsPerTable summarise leftAtOldRates afterwards.
 */
#include "inspect/Verify.h"

#include <algorithm>

#include "db/Database.h"
#include "db/EngineError.h"
#include "db/ReadOnlyQueries.h"
#include "inspect/DatabaseState.h"
#include "inspect/RateStatements.h"
#include "text/CzechText.h"
#include "text/OneLine.h"
#include "update/SplitStays.h"
#include "update/StayingGuestStatements.h"
#include "update/StayingGuests.h"

namespace {

QString rowsText(std::int64_t n) {
    return czechRows(n);
}

void checkVatRate(const Count& rows, int rate, Findings& findings) {
    // A count that failed is a finding already.
    if (!rows || *rows == 1)
        return;
    // Zero rows is a finding as much as two: "0 řádků se sazbou 21 %" and "2 řádky se sazbou 15 %"
    // both say there must be exactly one.
    findings << Finding{QStringLiteral("fbs_vat"),
                        QStringLiteral("FBS_VAT: %1 se sazbou %2 %, má být právě jeden")
                            .arg(rowsText(*rows))
                            .arg(rate)};
}

QString leftText(const LeftAtOldRate& left) {
    // Dereferences rows unchecked; both callers test that the count succeeded before calling.
    return QStringLiteral("%1: %2 se sazbou %3 %")
        .arg(left.table, rowsText(*left.rows))
        .arg(left.oldRate);
}

// Every statement of the full run finds nothing left to change, and some of
// the stock update's still would: the operator has the stock update ahead.
bool stockUpdateIsNext(const QList<LeftAtOldRate>& left) {
    // Example: every full-run statement counts 0 and one stock statement counts 3 gives true; all
    // zero gives false, since nothing is ahead.
    bool stockRowsLeft = false;
    for (const LeftAtOldRate& l : left) {
        // A statement the server could not count leaves the answer unknown, so the per-table
        // findings are reported instead.
        if (!l.rows)
            return false;
        if (!l.stock && *l.rows > 0)
            return false;
        stockRowsLeft = stockRowsLeft || (l.stock && *l.rows > 0);
    }
    return stockRowsLeft;
}

// The newest full run of the record, if any.
std::optional<RecordedRun> newestFullRun(const RecordedRuns& runs) {
    // Takes the first match in the record's order as the newest; an unreadable record (empty
    // optional) gives nothing.
    if (runs)
        for (const RecordedRun& run : *runs)
            if (run.what.startsWith(QLatin1String("uplna aktualizace")))
                return run;
    return std::nullopt;
}

} // namespace

QStringList VerifyReport::stockRowsLeft() const {
    QStringList out;
    // Uncounted statements are skipped, as are those with nothing left.
    for (const LeftAtOldRate& left : leftAtOldRates)
        if (left.stock && left.rows && *left.rows > 0)
            out << leftText(left);
    return out;
}

QList<QPair<QString, Count>> VerifyReport::rowsPerTable() const {
    QList<QPair<QString, Count>> out;
    for (const LeftAtOldRate& left : leftAtOldRates) {
        // Linear search keeps tables in order of first appearance. Example: one table's statements
        // at 14 % and 10 % with 3 and 2 rows become one entry for that table, combined by
        // addCount.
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
        // Counts only what the next run would change (nextRunCondition). On a refusal tryCount
        // adds its own finding and rows stays empty.
        left.rows = tryCount(queries, statement.countSql(nextRunCondition(statement)), findings,
                             statement.table());
        report.leftAtOldRates << left;
    }
    report.objects = readScriptObjects(queries);
    // all_of over an empty list is true.
    const bool allScriptObjects = std::all_of(report.objects.cbegin(), report.objects.cend(),
                                              [](const ScriptObjectState& o) { return o.present; });
    // "Done" is the record's word as much as the tables': no run of the
    // record was left unfinished last, the newest full run went through to
    // its end without a failed statement, and what it installs is there.
    const std::optional<RecordedRun> lastFull = newestFullRun(report.runs);
    const bool newestUnfinished =
        report.runs && !report.runs->isEmpty() && !report.runs->first().finished();
    // A full run counts as failed if it never finished, or if it finished with an end other than
    // "dokoncen".
    const bool lastFullFailed =
        lastFull && (!lastFull->finished() || lastFull->end != QLatin1String("dokoncen"));
    report.fullRunDone = allScriptObjects && !newestUnfinished && !lastFullFailed;
    // At most one run finding is added, both under the check run_unfinished; an unfinished newest
    // run takes precedence over a failed full run.
    if (newestUnfinished)
        findings << Finding{QStringLiteral("run_unfinished"),
                            QStringLiteral("Poslední běh aktualizace (%1, začátek %2) nebyl "
                                           "dokončen: spusťte úplnou aktualizaci znovu se "
                                           "stejnou volbou pro ubytované hosty")
                                .arg(oneLine(report.runs->first().what, 100),
                                     czechDateTime(report.runs->first().started))};
    else if (lastFullFailed)
        findings << Finding{
            QStringLiteral("run_unfinished"),
            QStringLiteral("Poslední úplná aktualizace (%1, začátek %2) neskončila "
                           "bez chyb: spusťte ji znovu se stejnou volbou pro "
                           "ubytované hosty")
                .arg(oneLine(lastFull->what, 100), czechDateTime(lastFull->started))};
    // Only after a done full run can the leftover stock rows be the next step. Otherwise every
    // counted statement with rows left, stock statements included, gets its own finding.
    report.stockUpdatePending = report.fullRunDone && stockUpdateIsNext(report.leftAtOldRates);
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

    // Both rates report a failed count under fbs_vat, the same check as a wrong number of rows, so
    // the not-updated-yet filter drops either.
    report.fbsVat15 = countVatRate(queries, 15, findings, QStringLiteral("fbs_vat"));
    report.fbsVat21 = countVatRate(queries, 21, findings, QStringLiteral("fbs_vat"));
    checkVatRate(report.fbsVat15, 15, findings);
    checkVatRate(report.fbsVat21, 21, findings);

    for (const ScriptObjectState& object : report.objects)
        findings << object.problems();

    // The first-part condition comes from SplitStays, so this count matches what step 7 split.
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

    // A first part that option c was to charge and close and that is not
    // charged: the next run with option c charges and closes it.
    if (lastStayingGuestOption(report.runs) == 'c') {
        // A refused query becomes one finding under rec_mm_rezdet, and the check goes on.
        try {
            // Only the first column, trimmed, names the group.
            for (const QStringList& row : queries.rows(StayingGuests::unchargedFirstPartsQuery()))
                report.unchargedFirstPartGroups << row.value(0).trimmed();
        } catch (const EngineError& error) {
            findings << Finding{QStringLiteral("rec_mm_rezdet"), oneLine(error.message(), 300)};
        }
        if (!report.unchargedFirstPartGroups.isEmpty())
            findings << Finding{
                QStringLiteral("split_first_part_uncharged"),
                QStringLiteral("Skupiny %1: první části pobytů rozdělených k 31.12.2012 nejsou "
                               "namarkovány a uzavřeny, jak volba c měla; spusťte aktualizaci "
                               "znovu s volbou c")
                    .arg(report.unchargedFirstPartGroups.join(QStringLiteral(", ")))};
    }

    // Option a of step 7 leaves the staying groups alone on purpose: they are
    // reported, not found wanting.
    Findings ignored;
    // A failed count lands in ignored, so it never reaches the report; stayingGroups simply stays
    // empty.
    report.stayingGroups = tryCount(queries, StayingGuestStatements::groupCountQuery(), ignored);

    const bool noScriptObject = std::none_of(report.objects.cbegin(), report.objects.cend(),
                                             [](const ScriptObjectState& o) { return o.present; });
    // Needs the record to have been read and found empty. A record that could not be read is not
    // taken as "never updated".
    report.notUpdatedYet = report.runs && report.runs->isEmpty() && noScriptObject;
    // Example: three left_at_old_rates findings, an fbs_vat finding, procedure findings and one
    // database-state finding become not_updated_yet followed by the database-state finding.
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

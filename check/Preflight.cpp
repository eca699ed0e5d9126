#include "Preflight.h"

#include "Counts.h"
#include "Database.h"
#include "RateStatements.h"
#include "ReadOnlyQueries.h"
#include "StayingGuests.h"

namespace {

// A count that fails (a table or column missing) is left empty; the required
// objects report what is missing.
bool rateMissing(ReadOnlyQueries& queries, int rate, Findings& failures) {
    const Count present = tryCount(
        queries, QStringLiteral("select count(*) from FBS_VAT where VAT_RATE = %1").arg(rate),
        failures);
    return present && *present == 0;
}

// Which count of the report a statement's rows go to.
Count* changeFor(PreflightChanges& changes, const RateStatement& statement) {
    if (statement.stock)
        return statement.table == StockItemsTable ? &changes.stockItems : &changes.stockDocuments;
    if (statement.table == QLatin1String("pos_taxes"))
        return &changes.posTaxes;
    if (statement.table == QLatin1String("cissluz"))
        return &changes.cissluz;
    if (statement.table == QLatin1String("vlh_konfig"))
        return &changes.vlhKonfig;
    if (statement.table == ReservationRowsTable)
        return &changes.recMmRezdet;
    return nullptr;
}

} // namespace

PreflightReport runPreflight(Database& database) {
    PreflightReport report;
    report.connection = describeTarget(database);

    ReadOnlyQueries queries(database);
    report.facts = ServerFacts::read(queries);
    report.otherAttachments = readOtherAttachments(queries);
    report.requiredObjects = checkRequiredObjects(queries);
    report.missing = missingObjects(report.requiredObjects);
    report.scriptObjects = readScriptObjects(queries);
    report.scriptsInstalled = allScriptObjectsPresent(report.scriptObjects);

    Findings countFailures;
    PreflightChanges& changes = report.changes;
    changes.fbsVatInsert15 = rateMissing(queries, 15, countFailures);
    changes.fbsVatInsert21 = rateMissing(queries, 21, countFailures);
    for (Count* c : {&changes.posTaxes, &changes.cissluz, &changes.vlhKonfig, &changes.recMmRezdet,
                     &changes.stockItems, &changes.stockDocuments})
        *c = 0;
    for (const RateStatement& statement : rateStatements()) {
        Count* total = changeFor(changes, statement);
        if (!total)
            continue;
        // Step 2 adds a missing new rate before the stock update runs, so the
        // stock items count as if it were there already.
        const bool newRateComes = statement.table == StockItemsTable &&
                                  ((statement.update.oldRate == 14 && changes.fbsVatInsert15) ||
                                   (statement.update.oldRate == 20 && changes.fbsVatInsert21));
        addCount(*total,
                 tryCount(queries,
                          newRateComes ? statement.countSqlAssumingNewRate() : statement.countSql(),
                          countFailures));
    }
    changes.stayingGroups = tryCount(queries, StayingGuests::groupCountSql(), countFailures);
    changes.openAccounts =
        tryCount(queries, QStringLiteral("select count(*) from REC_CHECKHEAD where Status < 2"),
                 countFailures);

    bool ratesNew = !changes.fbsVatInsert15 && !changes.fbsVatInsert21;
    for (const Count& c : {changes.posTaxes, changes.cissluz, changes.vlhKonfig})
        ratesNew = ratesNew && c && *c == 0;
    report.ratesAlreadyNew = ratesNew;
    report.alreadyUpdated = report.scriptsInstalled && report.ratesAlreadyNew;

    Findings& findings = report.findings;
    if (report.facts.dialect != Database::SqlDialect)
        findings << Finding{QStringLiteral("dialect"),
                            QStringLiteral("Databáze má SQL dialekt %1, aktualizace potřebuje %2")
                                .arg(report.facts.dialect)
                                .arg(Database::SqlDialect)};
    for (const OtherAttachment& other : report.otherAttachments)
        findings << Finding{
            QStringLiteral("other_attachments"),
            QStringLiteral("Připojen %1 z %2, proces %3, od %4")
                .arg(other.user,
                     other.address.isEmpty() ? QStringLiteral("tohoto počítače") : other.address,
                     other.process.isEmpty() ? QStringLiteral("?") : other.process, other.since)};
    for (const QString& name : report.missing)
        findings << Finding{QStringLiteral("missing"), QStringLiteral("Chybí ") + name};
    // A failed count means something the statements use is not as they
    // expect; when nothing is reported missing it is a finding of its own.
    if (report.missing.isEmpty())
        findings << countFailures;
    return report;
}

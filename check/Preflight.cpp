#include "Preflight.h"

#include "Database.h"
#include "RateStatements.h"
#include "ReadOnlyQueries.h"
#include "RequiredObjects.h"
#include "ScriptObjects.h"
#include "StayingGuestStatements.h"

namespace {

// A count that fails (a table or column missing) is left empty; the required
// objects report what is missing.
bool rateMissing(ReadOnlyQueries& queries, int rate, Findings& failures) {
    const Count present = countVatRate(queries, rate, failures);
    return present && *present == 0;
}

// Which count of the report a statement's rows go to.
Count& changeFor(PreflightChanges& changes, const RateStatement& statement) {
    switch (statement.step) {
    case 1:
        return changes.posTaxes;
    case 3:
        return changes.cissluz;
    case 4:
        return changes.vlhKonfig;
    case 5:
        return changes.recMmRezdet;
    default:
        // Of the stock update's statements only those of the stock items
        // ask FBS_VAT for the new rate.
        return statement.update.newRateGuard.isEmpty() ? changes.stockDocuments
                                                       : changes.stockItems;
    }
}

} // namespace

QStringList PreflightReport::missingNames() const {
    QStringList out;
    for (const RequiredObject& object : missing)
        out << object.displayName();
    return out;
}

QStringList PreflightReport::missingDescribed() const {
    QStringList out;
    for (const RequiredObject& object : missing)
        out << object.describedName();
    return out;
}

PreflightReport runPreflight(Database& database) {
    PreflightReport report;
    report.connection = describeTarget(database);

    ReadOnlyQueries queries(database);
    report.facts = ServerFacts::read(queries);
    report.otherAttachments = readOtherAttachments(queries);
    if (!seesAllAttachments(queries))
        report.attachmentsSeenOnlyBy = connectionUser(queries);
    const QList<RequiredObject> required = checkRequiredObjects(queries);
    report.requiredObjectCount = required.size();
    report.missing = missingObjects(required);
    report.scriptsInstalled = allScriptObjectsPresent(readScriptObjects(queries));

    Findings countFailures;
    PreflightChanges& changes = report.changes;
    changes.fbsVatInsert15 = rateMissing(queries, 15, countFailures);
    changes.fbsVatInsert21 = rateMissing(queries, 21, countFailures);
    for (Count* c : {&changes.posTaxes, &changes.cissluz, &changes.vlhKonfig, &changes.recMmRezdet,
                     &changes.stockItems, &changes.stockDocuments})
        *c = 0;
    // Step 2 adds a missing new rate before the stock update runs, so the
    // stock items count as if it were there already.
    for (const RateStatement& statement : rateStatements())
        addCount(changeFor(changes, statement),
                 tryCount(queries, statement.countSqlAssumingNewRate(), countFailures));
    changes.stayingGroups =
        tryCount(queries, StayingGuestStatements::groupCountQuery(), countFailures);
    changes.openAccounts =
        tryCount(queries, QStringLiteral("select count(*) from REC_CHECKHEAD where Status < 2"),
                 countFailures);

    bool ratesNew = !changes.fbsVatInsert15 && !changes.fbsVatInsert21;
    for (const Count& c : {changes.posTaxes, changes.cissluz, changes.vlhKonfig})
        ratesNew = ratesNew && c && *c == 0;
    report.ratesAlreadyNew = ratesNew;

    Findings& findings = report.findings;
    if (report.facts.dialect != Database::SqlDialect)
        findings << Finding{QStringLiteral("dialect"),
                            QStringLiteral("Databáze má SQL dialekt %1, aktualizace potřebuje %2")
                                .arg(report.facts.dialect)
                                .arg(Database::SqlDialect)};
    for (const OtherAttachment& other : report.otherAttachments)
        findings << Finding{QStringLiteral("other_attachments"), attachmentText(other)};
    if (!report.attachmentsSeenOnlyBy.isEmpty())
        findings << Finding{QStringLiteral("other_attachments"),
                            attachmentsUnseenText(report.attachmentsSeenOnlyBy)};
    for (const QString& object : report.missingDescribed())
        findings << Finding{QStringLiteral("missing"), QStringLiteral("Chybí ") + object};
    // A failed count means something the statements use is not as they
    // expect; when nothing is reported missing it is a finding of its own.
    if (report.missing.isEmpty())
        findings << countFailures;
    return report;
}

#include "inspect/Preflight.h"

#include "db/Database.h"
#include "db/EngineError.h"
#include "db/ReadOnlyQueries.h"
#include "inspect/DatabaseState.h"
#include "inspect/RateStatements.h"
#include "inspect/RequiredObjects.h"
#include "inspect/ScriptObjects.h"
#include "update/StayingGuestStatements.h"
#include "update/StayingGuests.h"

#include <algorithm>

namespace {

// A count that fails (a table or column missing, a table the user may not
// read) is left empty; the required objects and the rights report why.
std::optional<bool> rateMissing(ReadOnlyQueries& queries, int rate, Findings& failures) {
    const Count present = countVatRate(queries, rate, failures);
    if (!present)
        return std::nullopt;
    return *present == 0;
}

// A table counted for several statements fails once for each: its message
// is listed once.
Findings withoutRepeats(const Findings& findings) {
    Findings out;
    for (const Finding& f : findings) {
        const bool seen = std::any_of(out.begin(), out.end(), [&](const Finding& o) {
            return o.check == f.check && o.detail == f.detail;
        });
        if (!seen)
            out << f;
    }
    return out;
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
    report.server = readServerSupport(queries, report.facts.serverVersion);
    report.otherAttachments = readOtherAttachments(queries);
    if (!seesAllAttachments(queries))
        report.attachmentsSeenOnlyBy = connectionUser(queries);
    const QList<RequiredObject> required = checkRequiredObjects(queries);
    report.requiredObjectCount = required.size();
    report.missing = missingObjects(required);
    report.scriptsInstalled = allScriptObjectsPresent(readScriptObjects(queries));
    report.rights = readUpdateRights(queries);
    try {
        // Option c calls every procedure that any option calls.
        report.stepSevenAloneMissing =
            missingStepSevenProcedures(queries, StayingGuests::SplitAndClose);
    } catch (const EngineError&) {
        // The required objects report why the catalogue cannot be read.
    }
    report.runs = readRecordedRuns(queries);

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

    bool ratesNew = changes.fbsVatInsert15 == false && changes.fbsVatInsert21 == false;
    for (const Count& c : {changes.posTaxes, changes.cissluz, changes.vlhKonfig})
        ratesNew = ratesNew && c && *c == 0;
    report.ratesAlreadyNew = ratesNew;

    Findings& findings = report.findings;
    if (report.facts.dialect != Database::SqlDialect)
        findings << Finding{QStringLiteral("dialect"),
                            QStringLiteral("Databáze má SQL dialekt %1, aktualizace potřebuje %2")
                                .arg(report.facts.dialect)
                                .arg(Database::SqlDialect)};
    findings << report.server.findings;
    findings << databaseStateFindings(queries);
    for (const OtherAttachment& other : report.otherAttachments)
        findings << Finding{QStringLiteral("other_attachments"), attachmentText(other)};
    if (!report.attachmentsSeenOnlyBy.isEmpty())
        findings << Finding{QStringLiteral("other_attachments"),
                            attachmentsUnseenText(report.attachmentsSeenOnlyBy)};
    for (const QString& object : report.missingDescribed())
        findings << Finding{QStringLiteral("missing"), QStringLiteral("Chybí ") + object};
    if (!report.rights.enough())
        findings << Finding{QStringLiteral("rights"), report.rights.findingText()};
    // A failed count means something the statements use is not as they
    // expect; when no missing object or right explains it, it is a finding
    // of its own.
    if (report.missing.isEmpty() && report.rights.enough())
        findings << withoutRepeats(countFailures);
    return report;
}

#pragma once

#include "db/OtherAttachments.h"
#include "inspect/Counts.h"
#include "inspect/Finding.h"
#include "inspect/RequiredObjects.h"
#include "inspect/RunRecordReport.h"
#include "inspect/ServerFacts.h"
#include "inspect/ServerSupport.h"
#include "inspect/UpdateRights.h"

#include <QString>
#include <QStringList>

class Database;

// What the update would change if it ran now: rows counted with the
// statements' own conditions. A count that the server could not make (a
// missing table, a table the user may not read) is empty; the missing object
// or right is a finding of its own.
struct PreflightChanges {
    Count posTaxes;
    // Whether step 2 adds the rate; empty when FBS_VAT could not be read.
    std::optional<bool> fbsVatInsert15;
    std::optional<bool> fbsVatInsert21;
    Count cissluz;
    Count vlhKonfig;
    Count recMmRezdet;
    Count stayingGroups;
    Count openAccounts;
    Count stockItems;
    Count stockDocuments; // summed over the document tables
};

struct PreflightReport {
    QString connection; // the alias and what it points to
    ServerFacts facts;
    ServerSupport server; // what the update meets on this server
    QList<OtherAttachment> otherAttachments;
    // Empty when the user sees every attachment; otherwise the user, whose
    // own attachments are all the list can hold.
    QString attachmentsSeenOnlyBy;
    qsizetype requiredObjectCount = 0; // looked up in the system tables
    QList<RequiredObject> missing;     // those of them that are not there
    PreflightChanges changes;
    UpdateRights rights;
    bool scriptsInstalled = false;
    // The procedures of step 6 that step 7 alone would call and the database
    // lacks: before the full run, step 7 alone sends nothing (it says so).
    // Empty also when they could not be read.
    QStringList stepSevenAloneMissing;
    bool ratesAlreadyNew = false;
    RecordedRuns runs;
    Findings findings;

    bool ready() const { return findings.isEmpty(); }
    // The names of the missing objects alone, as "missing" of the JSON has them.
    QStringList missingNames() const;
    // Each after its kind in Czech, as the text report has them.
    QStringList missingDescribed() const;
    bool alreadyUpdated() const { return scriptsInstalled && ratesAlreadyNew; }
};

// Reads everything in one read-only transaction; throws EngineError when the
// database cannot be reached.
PreflightReport runPreflight(Database& database);

/*
 * Turns each report or result into one indented JSON object for scripts, and an error message into
 * a one-key object. Small helpers map absent values to JSON null and build the pieces several
 * reports share: findings, update rights, and the final serialization. preflightJson and
 * verifyJson always build their full object. backupJson and restoreJson first check whether
 * anything was written or restored and, if not, return a shorter failure object with ok false and
 * the error. No state is shared; each function reads only its argument.
 */
#include "check/ReportJson.h"

#include "backup/Backup.h"
#include "backup/Restore.h"
#include "inspect/Preflight.h"
#include "inspect/RunRecordReport.h"
#include "inspect/Verify.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// An empty Count becomes JSON null, while a present one becomes a 64-bit integer, so a real zero
// stays 0 and is never confused with "could not count".
QJsonValue count(const Count& n) {
    return n ? QJsonValue(qint64(*n)) : QJsonValue(QJsonValue::Null);
}

// The same null mapping for a yes/no that could not be found out: an empty optional gives null,
// and true or false stay booleans.
QJsonValue flag(const std::optional<bool>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// Each finding becomes an object with check and detail; fix is added only when non-empty, so a
// script sees the key missing rather than an empty string.
QJsonArray findingsArray(const Findings& findings) {
    QJsonArray out;
    for (const Finding& f : findings) {
        QJsonObject finding{{QStringLiteral("check"), f.check},
                            {QStringLiteral("detail"), f.detail}};
        if (!f.fix.isEmpty())
            finding.insert(QStringLiteral("fix"), f.fix);
        out.append(finding);
    }
    return out;
}

// An empty role is written as null, not an empty string; missing is always an array, empty when
// nothing is lacking.
QJsonObject rightsObject(const UpdateRights& rights) {
    QJsonObject out{{QStringLiteral("user"), rights.user},
                    {QStringLiteral("role"), rights.role.isEmpty() ? QJsonValue(QJsonValue::Null)
                                                                   : QJsonValue(rights.role)},
                    {QStringLiteral("administrator"), rights.administrator},
                    {QStringLiteral("missing"), QJsonArray::fromStringList(rights.missing)}};
    // Not read: neither enough nor lacking.
    out.insert(QStringLiteral("enough"), rights.unreadable.isEmpty()
                                             ? QJsonValue(rights.enough())
                                             : QJsonValue(QJsonValue::Null));
    return out;
}

// Every public function here ends by going through this, so all output is indented JSON, readable
// in a terminal as well as parseable.
QByteArray text(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

} // namespace

// Each other attachment is listed with its since time in ISO format and own_tool taken from
// ownTool(), so a script can tell this program's own connections from the hotel application's.
QByteArray preflightJson(const PreflightReport& r) {
    QJsonArray attachments;
    for (const OtherAttachment& a : r.otherAttachments)
        attachments.append(QJsonObject{{QStringLiteral("user"), a.user},
                                       {QStringLiteral("address"), a.address},
                                       {QStringLiteral("process"), a.process},
                                       {QStringLiteral("since"), a.since.toString(Qt::ISODate)},
                                       {QStringLiteral("own_tool"), a.ownTool()}});
    // One key per counted step; the two FBS_VAT inserts are yes/no flags rather than counts, and
    // each value is null where it could not be found out.
    const PreflightChanges& c = r.changes;
    const QJsonObject changes{
        {QStringLiteral("pos_taxes"), count(c.posTaxes)},
        {QStringLiteral("fbs_vat_insert_15"), flag(c.fbsVatInsert15)},
        {QStringLiteral("fbs_vat_insert_21"), flag(c.fbsVatInsert21)},
        {QStringLiteral("cissluz"), count(c.cissluz)},
        {QStringLiteral("vlh_konfig"), count(c.vlhKonfig)},
        {QStringLiteral("rec_mm_rezdet"), count(c.recMmRezdet)},
        {QStringLiteral("staying_groups"), count(c.stayingGroups)},
        {QStringLiteral("open_accounts"), count(c.openAccounts)},
        {QStringLiteral("stock_items"), count(c.stockItems)},
        {QStringLiteral("stock_documents"), count(c.stockDocuments)},
    };
    // ready and already_updated are computed by the report's methods at this point, not stored
    // fields, so they always agree with the other values written beside them.
    return text(QJsonObject{
        {QStringLiteral("ready"), r.ready()},
        {QStringLiteral("dialect"), r.facts.dialect},
        {QStringLiteral("server_version"), r.facts.serverVersion},
        {QStringLiteral("tested_servers"), TestedServersText},
        {QStringLiteral("server_notes"), QJsonArray::fromStringList(r.server.notes)},
        {QStringLiteral("other_attachments"), attachments},
        {QStringLiteral("missing"), QJsonArray::fromStringList(r.missingNames())},
        {QStringLiteral("changes"), changes},
        {QStringLiteral("rights"), rightsObject(r.rights)},
        {QStringLiteral("already_updated"), r.alreadyUpdated()},
        {QStringLiteral("step7_alone_missing"),
         QJsonArray::fromStringList(r.stepSevenAloneMissing)},
        {QStringLiteral("runs"), recordedRunsJson(r.runs)},
        {QStringLiteral("findings"), findingsArray(r.findings)},
    });
}

// left maps each table name from rowsPerTable() to its count of rows still at an old rate; objects
// maps each script object's name to its state. If two objects share a name, the later insert
// replaces the earlier.
QByteArray verifyJson(const VerifyReport& r) {
    QJsonObject left;
    for (const auto& [table, rows] : r.rowsPerTable())
        left.insert(table, count(rows));
    QJsonObject objects;
    for (const ScriptObjectState& o : r.objects) {
        QJsonObject state{{QStringLiteral("present"), o.present},
                          {QStringLiteral("valid"), o.valid}};
        // Triggers get table, active, before_update and position; any other object gets only
        // granted, so the keys present tell a script which kind it is reading.
        if (o.trigger) {
            state.insert(QStringLiteral("table"), o.table);
            state.insert(QStringLiteral("active"), o.active);
            state.insert(QStringLiteral("before_update"), o.beforeUpdate);
            state.insert(QStringLiteral("position"), o.position);
        } else {
            state.insert(QStringLiteral("granted"), o.granted);
        }
        objects.insert(o.name, state);
    }
    return text(QJsonObject{
        {QStringLiteral("ok"), r.ok()},
        {QStringLiteral("findings"), findingsArray(r.findings)},
        {QStringLiteral("left_at_old_rates"), left},
        {QStringLiteral("stock_update_pending"), r.stockUpdatePending},
        {QStringLiteral("full_run_done"), r.fullRunDone},
        {QStringLiteral("uncharged_first_part_groups"),
         QJsonArray::fromStringList(r.unchargedFirstPartGroups)},
        {QStringLiteral("objects"), objects},
        {QStringLiteral("staying_groups"), count(r.stayingGroups)},
        {QStringLiteral("split_first_parts_at_2013_rate"), count(r.splitFirstPartsAt2013Rate)},
        {QStringLiteral("not_updated_yet"), r.notUpdatedYet},
        {QStringLiteral("runs"), recordedRunsJson(r.runs)},
    });
}

// A backup that was not written yields only ok false, the file, the error and any files left
// behind; the full report below is built only for a written backup.
QByteArray backupJson(const BackupResult& r) {
    if (!r.written)
        return text(
            QJsonObject{{QStringLiteral("ok"), false},
                        {QStringLiteral("file"), r.file},
                        {QStringLiteral("error"), r.error},
                        {QStringLiteral("left_behind"), QJsonArray::fromStringList(r.leftBehind)}});
    // Here ok means no findings; counts_file and sha256 become null when empty rather than empty
    // strings.
    QJsonObject report{
        {QStringLiteral("counts_file"),
         r.countsFile.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(r.countsFile)},
        {QStringLiteral("left_behind"), QJsonArray::fromStringList(r.leftBehind)},
        {QStringLiteral("ok"), r.findings.isEmpty()},
        {QStringLiteral("file"), r.file},
        {QStringLiteral("size"), qint64(r.size)},
        {QStringLiteral("sha256"),
         r.sha256.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(r.sha256)},
        {QStringLiteral("database_identity"), r.source.toJson()},
        {QStringLiteral("seconds"), r.seconds},
        {QStringLiteral("checked"), r.checked},
        {QStringLiteral("findings"), findingsArray(r.findings)},
    };
    // check_seconds and changed_during_backup appear only after a restore check ran, so a script
    // must test checked before reading them.
    if (r.checked) {
        report.insert(QStringLiteral("check_seconds"), r.checkSeconds);
        report.insert(QStringLiteral("changed_during_backup"),
                      QJsonArray::fromStringList(r.changedDuringBackup));
    }
    return text(report);
}

// The failure shape also carries findings, because a restore that finished can still be refused
// when the restored database disagrees with the backup.
QByteArray restoreJson(const RestoreResult& r) {
    if (!r.restored)
        return text(
            QJsonObject{{QStringLiteral("ok"), false},
                        {QStringLiteral("file"), r.file},
                        {QStringLiteral("target"), r.target},
                        {QStringLiteral("error"), r.error},
                        {QStringLiteral("findings"), findingsArray(r.findings)},
                        {QStringLiteral("left_behind"), QJsonArray::fromStringList(r.leftBehind)}});
    // Per-table rows are optional on each side: null means that side did not report the table at
    // all.
    auto rows = [](const std::optional<std::int64_t>& n) {
        return n ? QJsonValue(qint64(*n)) : QJsonValue(QJsonValue::Null);
    };
    QJsonObject tables;
    // Each table gets restored and counted side by side. For example, a table the restore wrote 10
    // rows into but that is absent from the restored database gives restored 10 and counted null.
    for (auto it = r.tables.begin(); it != r.tables.end(); ++it)
        tables.insert(it.key(), QJsonObject{{QStringLiteral("restored"), rows(it->restored)},
                                            {QStringLiteral("counted"), rows(it->counted)}});
    auto identity = [](const std::optional<DatabaseIdentity>& id) {
        return id ? QJsonValue(id->toJson()) : QJsonValue(QJsonValue::Null);
    };
    // ok requires both no findings and no withheld placement, so a restore whose placement
    // instructions were withheld reports ok false even though restored was true. In this shape
    // left_behind is always an empty array; only the failure shape lists files.
    return text(QJsonObject{
        {QStringLiteral("ok"), r.findings.isEmpty() && r.placementWithheld.isEmpty()},
        {QStringLiteral("file"), r.file},
        {QStringLiteral("target"), r.target},
        {QStringLiteral("source"), identity(r.source)},
        {QStringLiteral("database"), identity(r.database)},
        {QStringLiteral("placement"), r.placement},
        {QStringLiteral("placement_withheld"), r.placementWithheld.isEmpty()
                                                   ? QJsonValue(QJsonValue::Null)
                                                   : QJsonValue(r.placementWithheld)},
        {QStringLiteral("tables"), tables},
        {QStringLiteral("check"), r.check == RestoreCheck::BackupCounts
                                      ? QStringLiteral("backup_counts")
                                      : QStringLiteral("restore_output")},
        {QStringLiteral("counts_file"),
         r.countsFile.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(r.countsFile)},
        {QStringLiteral("left_behind"), QJsonArray()},
        {QStringLiteral("seconds"), r.seconds},
        {QStringLiteral("findings"), findingsArray(r.findings)},
    });
}

// The same indented form as the reports, with error as its only key.
QByteArray errorJson(const QString& message) {
    return text(QJsonObject{{QStringLiteral("error"), message}});
}

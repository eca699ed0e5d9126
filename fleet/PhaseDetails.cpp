/*
 * Turns a phase's JSON report and the tail of its run log into one-line Czech details for the
 * fleet's reports. It covers the first findings with their fixes and what a phase left on the
 * server. For failed statements it gives the first engine error, with advice for a few known
 * causes. JSON that is missing or does not parse yields empty arrays, and so shorter or empty text
 * rather than an error.
 */
#include "fleet/PhaseDetails.h"

#include "db/StatementRunner.h"
#include "text/CzechText.h"
#include "text/OneLine.h"
#include "update/RunOutcome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace PhaseDetails {

// Joins at most three findings with "; ", each its detail plus its fix when one is given, then
// counts the rest. Five findings give three parts and a count of two through czechCount; the whole
// is cut by oneLine to 1000 characters.
QString findings(const QByteArray& reportJson) {
    const QJsonArray all =
        QJsonDocument::fromJson(reportJson).object().value(QLatin1String("findings")).toArray();
    QStringList parts;
    for (qsizetype i = 0; i < std::min<qsizetype>(all.size(), 3); ++i) {
        const QJsonObject finding = all[i].toObject();
        QString part = finding.value(QLatin1String("detail")).toString();
        if (const QString fix = finding.value(QLatin1String("fix")).toString(); !fix.isEmpty())
            part += QStringLiteral(" Oprava: ") + fix;
        parts << part;
    }
    QString text = parts.join(QStringLiteral("; "));
    if (all.size() > 3)
        text += QStringLiteral(" (a %1)").arg(czechCount(all.size() - 3, QStringLiteral("další"),
                                                         QStringLiteral("další"),
                                                         QStringLiteral("dalších")));
    return oneLine(text, 1000);
}

QString leftBehind(const QByteArray& reportJson) {
    QStringList paths;
    // An entry may be a plain string or an object with a path; any other entry gives an empty
    // string, which the next step drops.
    for (const QJsonValue& value :
         QJsonDocument::fromJson(reportJson).object().value(QLatin1String("left_behind")).toArray())
        paths << (value.isString() ? value.toString()
                                   : value.toObject().value(QLatin1String("path")).toString());
    paths.removeAll(QString());
    // The text begins with "; " because it is appended to another detail; nothing left behind adds
    // nothing.
    if (paths.isEmpty())
        return {};
    return QStringLiteral("; na serveru zůstalo: %1 (odstraňte to, až nebude potřeba)")
        .arg(oneLine(paths.join(QStringLiteral(", ")), 600));
}

namespace {

// The text after the label of the first engine error line; the run log is
// in the system's encoding.
QString firstEngineError(const QByteArray& log) {
    // Only the first occurrence of the label counts; the error runs to the end of its line, or to
    // the end of the tail when no newline follows.
    const QByteArray label = StatementRunner::ErrorLabel;
    const qsizetype at = log.indexOf(label);
    if (at < 0)
        return {};
    const qsizetype end = log.indexOf('\n', at);
    return QString::fromLocal8Bit(
               log.mid(at + label.size(), end < 0 ? -1 : end - at - label.size()))
        .trimmed();
}

// Lists each other attachment the preflight report saw as user, address and process; a missing
// field leaves its part empty.
QString attachments(const QByteArray& preflightJson) {
    QStringList who;
    for (const QJsonValue& value : QJsonDocument::fromJson(preflightJson)
                                       .object()
                                       .value(QLatin1String("other_attachments"))
                                       .toArray()) {
        const QJsonObject a = value.toObject();
        who << QStringLiteral("%1 z %2 (%3)")
                   .arg(a.value(QLatin1String("user")).toString(),
                        a.value(QLatin1String("address")).toString(),
                        a.value(QLatin1String("process")).toString());
    }
    return oneLine(who.join(QStringLiteral(", ")), 400);
}

} // namespace

QString failedStatements(int failed, const QByteArray& logTail, const QByteArray& preflightJson,
                         const QString& databaseFile, const QString& fallback) {
    // Without the engine error label in the log tail, the caller's fallback is used as it is, cut
    // to one line.
    const QString error = firstEngineError(logTail);
    if (error.isEmpty())
        return oneLine(fallback, 1000);
    QString detail = QStringLiteral("%1; první chyba: %2")
                         .arg(RunOutcome::failedStatementsCount(failed), oneLine(error, 300));
    // The lowercased error is tested against the groups in turn, and the first match picks the
    // advice. An error containing both "deadlock" and "read-only" gets only the advice about held
    // rows.
    const QString lower = error.toLower();
    if (lower.contains(QLatin1String("lock conflict")) ||
        lower.contains(QLatin1String("deadlock")) ||
        lower.contains(QLatin1String("concurrent update"))) {
        // The connections come from the preflight report, so they are the ones seen before the
        // update ran.
        const QString who = attachments(preflightJson);
        detail += who.isEmpty()
                      ? QStringLiteral(". Řádky drží jiné připojení; ukončete ho a spusťte "
                                       "příkaz znovu")
                      : QStringLiteral(". Řádky drží jiné připojení (kontrola před aktualizací "
                                       "viděla: %1); ukončete ho a spusťte příkaz znovu")
                            .arg(who);
    } else if (lower.contains(QLatin1String("read-only"))) {
        detail += QStringLiteral(". Databáze je jen pro čtení: gfix -mode read_write %1")
                      .arg(oneLine(databaseFile, 300));
    } else if (lower.contains(QLatin1String("shutdown"))) {
        detail += QStringLiteral(". Databáze je vypnutá: gfix -online %1")
                      .arg(oneLine(databaseFile, 300));
    }
    return detail;
}

} // namespace PhaseDetails

/*
 * Turns the database's record of the update's runs into text and JSON, and finds the last
 * staying-guest option in it. readRecordedRuns wraps readRunRecord so that a server error means
 * "could not be read" instead of ending the pre-flight. The other functions treat that nothing, an
 * empty list and a filled list as three separate cases.
 */
#include "inspect/RunRecordReport.h"

#include "db/EngineError.h"
#include "db/ReadOnlyQueries.h"
#include "text/CzechText.h"
#include "text/OneLine.h"

#include <QJsonArray>
#include <QJsonObject>

RecordedRuns readRecordedRuns(ReadOnlyQueries& queries) {
    try {
        // Only EngineError is caught; any other exception still propagates.
        return readRunRecord(queries);
    } catch (const EngineError&) {
        return std::nullopt;
    }
}

QString recordedRunsText(const RecordedRuns& runs) {
    QString out = QStringLiteral("\nZáznam běhů aktualizace v databázi: ");
    if (!runs)
        return out + QStringLiteral("nelze přečíst\n");
    if (runs->isEmpty())
        return out + QStringLiteral("žádný běh (aktualizace na této databázi ještě neběžela)\n");
    // The word forms follow n through czechPlural and czechCount. The note on order is added only
    // when n > 1, because a single run has no order to state.
    const qint64 n = runs->size();
    out += czechPlural(n, QStringLiteral("poslední"), QStringLiteral("poslední"),
                       QStringLiteral("posledních")) +
           QLatin1Char(' ') +
           czechCount(n, QStringLiteral("běh"), QStringLiteral("běhy"), QStringLiteral("běhů")) +
           (n > 1 ? QStringLiteral(", nejnovější první\n") : QStringLiteral("\n"));
    for (const RecordedRun& run : *runs)
        out += QStringLiteral("  - ") + run.displayText() + QLatin1Char('\n');
    return out;
}

QJsonValue recordedRunsJson(const RecordedRuns& runs) {
    if (!runs)
        return QJsonValue(QJsonValue::Null);
    // Empty text becomes JSON null; any other text goes through oneLine with a limit of 255.
    auto orNull = [](const QString& text) {
        return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(oneLine(text, 255));
    };
    // The table's integer columns as JSON numbers: a reader filters on them
    // (jq 'select(.failed > 0)'), and a string would compare as text.
    auto integerOrNull = [](const QString& text) {
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        // Text that is not a whole number, empty text included, becomes null rather than 0, so an
        // unread value never looks like zero.
        return ok ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
    };
    QJsonArray out;
    for (const RecordedRun& run : *runs)
        out.append(QJsonObject{
            {QStringLiteral("id"), integerOrNull(run.id)},
            {QStringLiteral("started"), orNull(run.started)},
            {QStringLiteral("ended"), orNull(run.ended)},
            {QStringLiteral("what"), orNull(run.what)},
            {QStringLiteral("computer"), orNull(run.computer)},
            {QStringLiteral("program"), orNull(run.program)},
            {QStringLiteral("pid"), integerOrNull(run.pid)},
            {QStringLiteral("system_user"), orNull(run.systemUser)},
            {QStringLiteral("database_user"), orNull(run.databaseUser)},
            {QStringLiteral("role"), orNull(run.role)},
            {QStringLiteral("sent"), integerOrNull(run.sent)},
            {QStringLiteral("failed"), integerOrNull(run.failed)},
            {QStringLiteral("end"), orNull(run.end)},
            {QStringLiteral("finished"), run.finished()},
        });
    return out;
}

std::optional<char> lastStayingGuestOption(const RecordedRuns& runs) {
    if (!runs)
        return std::nullopt;
    // For example, a "what" ending in ", volba c" has the marker exactly one character before its
    // end, so 'c' is returned. A marker followed by two characters, or not at the end, is skipped.
    // The runs come newest first, so the first match is the newest.
    const QString marker = QStringLiteral(", volba ");
    for (const RecordedRun& run : *runs) {
        const qsizetype at = run.what.lastIndexOf(marker);
        if (at < 0 || run.what.size() != at + marker.size() + 1)
            continue;
        const char letter = run.what.back().toLatin1();
        // A letter outside 'a' to 'd' does not end the search; an older run may still yield one.
        if (letter >= 'a' && letter <= 'd')
            return letter;
    }
    return std::nullopt;
}

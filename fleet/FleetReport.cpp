/*
 * Turns a FleetResult into report.json and report.html, and reads report.json back into a
 * FleetResult. The JSON uses Fleet's name functions for the command, the states and the phases,
 * and readReportJson maps them back with the matching FromName functions. The HTML page shows one
 * row per hotel, grouped by attention, with a column for each phase phasesShown gives for the
 * command. Each state badge carries the state's name as its CSS class. hotelStateOf and the
 * FleetResult counting helpers are used for the summaries.
 */
#include "fleet/FleetReport.h"

#include "fleet/PhaseHistory.h"
#include "text/CzechText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using Fleet::State;

namespace {

// With the offset from UTC, so that reports of computers in other zones
// (gathered with jq -s) compare.
QString isoTime(const QDateTime& when) {
    // An invalid time, such as a finished time never stamped, is written as an empty string.
    if (!when.isValid())
        return {};
    // The time is converted to a fixed offset equal to its own, so the ISO text carries that
    // offset. For example, 10:00 local time at UTC+1 is written as 10:00:00+01:00.
    return when.toOffsetFromUtc(when.offsetFromUtc()).toString(Qt::ISODate);
}

QJsonObject phaseJson(const PhaseOutcome& phase) {
    QJsonObject object{
        {QStringLiteral("phase"), Fleet::phaseName(phase.phase)},
        {QStringLiteral("state"), Fleet::stateName(phase.state)},
        {QStringLiteral("seconds"), qRound(phase.seconds * 10.0) / 10.0},
        {QStringLiteral("exit_code"), phase.exitCode},
        {QStringLiteral("detail"), phase.detail},
        {QStringLiteral("earlier_run"), phase.earlierRun},
        {QStringLiteral("passed_over"), phase.passedOver},
    };
    // cause and backup are written only when present. On reading, a missing cause becomes an empty
    // string and a missing backup stays unset.
    if (!phase.cause.isEmpty())
        object.insert(QStringLiteral("cause"), phase.cause);
    if (phase.backup)
        object.insert(QStringLiteral("backup"), backupFileJson(*phase.backup));
    return object;
}

QJsonObject hotelJson(const HotelResult& hotel) {
    QJsonArray phases;
    for (const PhaseOutcome& phase : hotel.phases)
        phases.append(phaseJson(phase));
    return {
        {QStringLiteral("name"), hotel.name},
        {QStringLiteral("database"), hotel.database},
        {QStringLiteral("state"), Fleet::stateName(hotel.state)},
        {QStringLiteral("attention"), Fleet::attentionName(Fleet::attentionOf(hotel.state))},
        {QStringLiteral("detail"), hotel.detail},
        {QStringLiteral("database_changed"), hotel.databaseChanged},
        {QStringLiteral("phases"), phases},
        {QStringLiteral("log"), hotel.log},
        {QStringLiteral("reports"), QJsonArray::fromStringList(hotel.reports)},
    };
}

QString html(const QString& text) {
    return text.toHtmlEscaped();
}

// Links are relative to the report; hotel names are letters, digits, "-"
// and "_", file names fixed, so only the escaping for HTML is needed.
QString link(const QString& path, const QString& caption) {
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(html(path), html(caption));
}

const char* const Style = R"(
body { font-family: "DejaVu Sans", Arial, sans-serif; margin: 1.5em; color: #1b1b1b; }
h1 { font-size: 1.4em; margin-bottom: 0.2em; }
p.meta { color: #555; margin-top: 0; }
table { border-collapse: collapse; width: 100%; }
th, td { border: 1px solid #bbb; padding: 0.3em 0.5em; text-align: left; vertical-align: top; }
th { background: #eee; }
tr.group th { background: #d8d8d8; font-size: 1.05em; }
td small.database { color: #555; word-break: break-all; }
td.links { white-space: nowrap; font-size: 0.85em; }
td.detail { font-size: 0.85em; color: #333; max-width: 30em; }
.state { display: inline-block; min-width: 6.5em; padding: 0.1em 0.4em; border-radius: 0.3em;
         font-weight: bold; text-align: center; }
.ok { background: #c8f0c8; color: #0b5d0b; }
.findings { background: #ffe7a8; color: #6b4b00; }
.failed, .timed_out { background: #f7c1c1; color: #8a0000; }
.held, .interrupted { background: #e3c9f2; color: #4f1a6e; }
.pending { background: #c9dcf7; color: #123f7a; }
.skipped, .none { background: #e6e6e6; color: #555; }
ul.counts { list-style: none; padding: 0; display: flex; flex-wrap: wrap; gap: 0.5em; }
@media print {
  body { margin: 0; }
  a { color: inherit; text-decoration: none; }
  .state { border: 1px solid #777; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
  tr { page-break-inside: avoid; }
}
)";

QString stateBadge(State state) {
    return QStringLiteral("<span class=\"state %1\">%2</span>")
        .arg(Fleet::stateName(state), html(Fleet::stateCaption(state)));
}

} // namespace

// A passed-over phase counts as Ok whatever state it stored. Fleet::hotelState combines the
// resulting states.
State hotelStateOf(const QList<PhaseOutcome>& phases) {
    QList<State> states;
    for (const PhaseOutcome& phase : phases)
        states << (phase.passedOver ? State::Ok : phase.state);
    return Fleet::hotelState(states);
}

// Every state gets a key, even with zero hotels, so the JSON counts object lists all states. The
// text summary and the HTML filter out the zeros.
QMap<State, int> FleetResult::counts() const {
    QMap<State, int> counts;
    for (const State state : Fleet::AllStates)
        counts.insert(state, 0);
    for (const HotelResult& hotel : hotels)
        ++counts[hotel.state];
    return counts;
}

// Returns true for an empty hotel list.
bool FleetResult::allEndedWell() const {
    for (const HotelResult& hotel : hotels)
        if (!Fleet::endedWell(hotel.state))
            return false;
    return true;
}

QByteArray reportJson(const FleetResult& result) {
    QJsonObject counts;
    const QMap<State, int> perState = result.counts();
    for (auto it = perState.begin(); it != perState.end(); ++it)
        counts.insert(Fleet::stateName(it.key()), it.value());
    QJsonArray hotels;
    for (const HotelResult& hotel : result.hotels)
        hotels.append(hotelJson(hotel));
    const QJsonObject report{
        {QStringLiteral("command"), Fleet::commandName(result.command)},
        {QStringLiteral("started"), isoTime(result.started)},
        {QStringLiteral("finished"), isoTime(result.finished)},
        {QStringLiteral("counts"), counts},
        {QStringLiteral("hotels"), hotels},
    };
    return QJsonDocument(report).toJson(QJsonDocument::Indented);
}

// Rejects the whole document if any command, hotel state, phase or phase state name is unknown.
// Other missing fields fall back to Qt's defaults: empty text, 0, false, or an invalid time.
std::optional<FleetResult> readReportJson(const QByteArray& bytes) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const auto command = Fleet::commandFromName(object.value(QLatin1String("command")).toString());
    if (!command)
        return std::nullopt;
    FleetResult result;
    result.command = *command;
    result.started =
        QDateTime::fromString(object.value(QLatin1String("started")).toString(), Qt::ISODate);
    result.finished =
        QDateTime::fromString(object.value(QLatin1String("finished")).toString(), Qt::ISODate);
    for (const QJsonValue& value : object.value(QLatin1String("hotels")).toArray()) {
        const QJsonObject h = value.toObject();
        const auto state = Fleet::stateFromName(h.value(QLatin1String("state")).toString());
        if (!state)
            return std::nullopt;
        HotelResult hotel;
        hotel.name = h.value(QLatin1String("name")).toString();
        hotel.database = h.value(QLatin1String("database")).toString();
        hotel.state = *state;
        hotel.detail = h.value(QLatin1String("detail")).toString();
        hotel.databaseChanged = h.value(QLatin1String("database_changed")).toBool();
        hotel.log = h.value(QLatin1String("log")).toString();
        for (const QJsonValue& report : h.value(QLatin1String("reports")).toArray())
            hotel.reports << report.toString();
        for (const QJsonValue& p : h.value(QLatin1String("phases")).toArray()) {
            const QJsonObject po = p.toObject();
            const auto phase = Fleet::phaseFromName(po.value(QLatin1String("phase")).toString());
            const auto phaseState =
                Fleet::stateFromName(po.value(QLatin1String("state")).toString());
            if (!phase || !phaseState)
                return std::nullopt;
            // The initialiser is positional and follows the field order of PhaseOutcome.
            // Reordering those fields changes which JSON value lands in which field.
            PhaseOutcome outcome{*phase,
                                 *phaseState,
                                 po.value(QLatin1String("exit_code")).toInt(),
                                 po.value(QLatin1String("seconds")).toDouble(),
                                 po.value(QLatin1String("detail")).toString(),
                                 po.value(QLatin1String("earlier_run")).toBool(),
                                 po.value(QLatin1String("cause")).toString()};
            outcome.passedOver = po.value(QLatin1String("passed_over")).toBool();
            // The backup is read only when the key is present, matching phaseJson, which writes it
            // only when set.
            if (po.contains(QLatin1String("backup")))
                outcome.backup = backupFileFromJson(po.value(QLatin1String("backup")));
            hotel.phases.append(outcome);
        }
        result.hotels.append(hotel);
    }
    return result;
}

QByteArray reportHtml(const FleetResult& result) {
    QStringList headings;
    const QList<Fleet::Phase> phases = phasesShown(result.command);
    QString page;
    page += QStringLiteral("<!DOCTYPE html>\n<html lang=\"cs\">\n<head>\n<meta charset=\"utf-8\">\n"
                           "<title>vlhdph2013-fleet: %1</title>\n<style>%2</style>\n</head>\n"
                           "<body>\n")
                .arg(html(Fleet::commandName(result.command)), QLatin1String(Style));
    page += QStringLiteral("<h1>Aktualizace DPH 2013 v hotelech: %1</h1>\n")
                .arg(html(Fleet::commandName(result.command)));
    page +=
        QStringLiteral("<p class=\"meta\">Začátek %1, konec %2, hotelů %3</p>\n")
            .arg(html(operatorDateTime(result.started)), html(operatorDateTime(result.finished)))
            .arg(result.hotels.size());
    page += QStringLiteral("<ul class=\"counts\">\n");
    const QMap<State, int> counts = result.counts();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > 0)
            page += QStringLiteral("<li>%1 %2</li>\n").arg(stateBadge(it.key())).arg(it.value());
    page += QStringLiteral("</ul>\n<table>\n<thead><tr><th>Hotel</th><th>Stav</th>");
    for (const Fleet::Phase phase : phases)
        page += QStringLiteral("<th>%1</th>").arg(html(Fleet::phaseCaption(phase)));
    page += QStringLiteral("<th>Podrobnosti</th><th>Záznamy</th></tr></thead>\n<tbody>\n");
    // First the hotels that need someone, then those waiting for 1.1.2013,
    // then those done; each group in the inventory's order.
    QList<const HotelResult*> ordered;
    // Builds the row order in three passes. A nullptr marks the place of each group's heading, and
    // headings are appended in the same order. A group with no hotels adds neither a marker nor a
    // heading, so the loop below uses up the headings one for one.
    for (const Fleet::Attention attention :
         {Fleet::Attention::NeedsSomeone, Fleet::Attention::Waiting, Fleet::Attention::Done}) {
        int inGroup = 0;
        for (const HotelResult& hotel : result.hotels)
            inGroup += Fleet::attentionOf(hotel.state) == attention ? 1 : 0;
        if (inGroup == 0)
            continue;
        ordered << nullptr; // the group's heading
        for (const HotelResult& hotel : result.hotels)
            if (Fleet::attentionOf(hotel.state) == attention)
                ordered << &hotel;
        const QString heading = attention == Fleet::Attention::NeedsSomeone
                                    ? QStringLiteral("Potřebují zásah")
                                : attention == Fleet::Attention::Waiting
                                    ? QStringLiteral("Čekají na 1.1.2013: po půlnoci spusťte "
                                                     "příkaz all se stejnou složkou znovu")
                                    : QStringLiteral("Hotovo");
        // The heading spans every column: the phases plus Hotel, state, details and records. For
        // example, three phases give a colspan of 7.
        headings.append(QStringLiteral("<tr class=\"group\"><th colspan=\"%1\">%2 (%3)</th></tr>\n")
                            .arg(phases.size() + 4)
                            .arg(html(heading))
                            .arg(inGroup));
    }
    int heading = 0;
    for (const HotelResult* row : ordered) {
        if (!row) {
            page += headings[heading++];
            continue;
        }
        const HotelResult& hotel = *row;
        page += QStringLiteral(
                    "<tr><td><b>%1</b><br><small class=\"database\">%2</small></td><td>%3</td>")
                    .arg(html(hotel.name), html(hotel.database), stateBadge(hotel.state));
        QStringList details;
        if (!hotel.detail.isEmpty())
            details << html(hotel.detail);
        for (const Fleet::Phase phase : phases) {
            const PhaseOutcome* found = nullptr;
            // If a phase appears more than once, the last outcome for it is shown.
            for (const PhaseOutcome& outcome : hotel.phases)
                if (outcome.phase == phase)
                    found = &outcome;
            if (!found) {
                // A phase the hotel has no outcome for gets a dash with the none class.
                page += QStringLiteral("<td><span class=\"state none\">–</span></td>");
                continue;
            }
            // Under the badge come the seconds to one decimal, then a note for an earlier run and
            // one for a passed-over phase.
            page += QStringLiteral("<td>%1<br><small>%2 s%3</small></td>")
                        .arg(stateBadge(found->state))
                        .arg(QString::number(found->seconds, 'f', 1))
                        .arg(QString(found->earlierRun ? QStringLiteral(", dříve") : QString()) +
                             (found->passedOver ? QStringLiteral(", již proběhlo") : QString()));
            // What went well is in the JSON reports; the page tells what did not.
            if (found->state != State::Ok && !found->detail.isEmpty())
                details << html(Fleet::phaseCaption(phase) + QStringLiteral(": ") + found->detail);
        }
        QStringList links;
        if (!hotel.log.isEmpty())
            links << link(hotel.log, QStringLiteral("záznam běhu"));
        for (const QString& report : hotel.reports)
            links << link(report, report.section(QLatin1Char('/'), -1));
        // The details were escaped as they were collected, and link() escapes both path and
        // caption, so both cells are inserted as they are.
        page += QStringLiteral("<td class=\"detail\">%1</td><td class=\"links\">%2</td></tr>\n")
                    .arg(details.join(QStringLiteral("<br>")), links.join(QStringLiteral("<br>")));
    }
    page += QStringLiteral("</tbody>\n</table>\n</body>\n</html>\n");
    return page.toUtf8();
}

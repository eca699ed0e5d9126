#include "FleetCommandLine.h"
#include "FleetReport.h"
#include "FleetStates.h"
#include "WorkerProtocol.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Fleet::Phase;
using Fleet::State;

TEST(FleetStates, HotelTakesTheStateOfItsFirstPhaseThatDidNotEndWell) {
    EXPECT_EQ(Fleet::hotelState({State::Ok, State::Ok, State::Ok}), State::Ok);
    EXPECT_EQ(Fleet::hotelState({State::Ok, State::Findings}), State::Findings);
    EXPECT_EQ(Fleet::hotelState({State::Ok, State::Ok, State::Ok, State::Pending}), State::Pending);
    EXPECT_EQ(Fleet::hotelState({State::Held, State::Failed}), State::Held);
    EXPECT_EQ(Fleet::hotelState({}), State::Skipped);
}

TEST(FleetStates, AllRunsTheFivePhasesInOrderAndOthersOne) {
    EXPECT_EQ(Fleet::phasesOf(Fleet::Command::All),
              (QList<Phase>{Phase::Preflight, Phase::Backup, Phase::Update, Phase::Stock,
                            Phase::Verify}));
    EXPECT_EQ(Fleet::phasesOf(Fleet::Command::Stock), QList<Phase>{Phase::Stock});
    for (const State state : Fleet::AllStates)
        EXPECT_EQ(Fleet::goesOn(state), state == State::Ok);
}

TEST(FleetStates, NamesReadBack) {
    for (const State state : Fleet::AllStates)
        EXPECT_EQ(Fleet::stateFromName(Fleet::stateName(state)), state);
    EXPECT_EQ(Fleet::stateName(State::TimedOut), "timed_out");
    EXPECT_FALSE(Fleet::commandFromName("All"));
    EXPECT_EQ(Fleet::commandFromName("all"), Fleet::Command::All);
}

struct LineCase {
    const char* name;
    QStringList arguments;
    const char* error; // empty: accepted
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class FleetLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(FleetLine, AcceptsOrNamesTheFault) {
    const FleetCommandLine line = FleetCommandLine::parse(GetParam().arguments);
    EXPECT_TRUE(line.error.contains(QString::fromUtf8(GetParam().error)))
        << line.error.toStdString();
    EXPECT_EQ(line.error.isEmpty(), *GetParam().error == '\0') << line.error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FleetLine,
    ::testing::Values(
        LineCase{"plain", {"h.ini", "all"}, ""},
        LineCase{"options anywhere", {"--jobs", "2", "h.ini", "--json", "update"}, ""},
        LineCase{"equals form", {"h.ini", "verify", "--jobs=8", "--canary=1"}, ""},
        LineCase{"no command", {"h.ini"}, "Zadejte inventář a příkaz"},
        LineCase{"unknown command", {"h.ini", "go"}, "Neznámý příkaz go"},
        LineCase{"zero jobs", {"h.ini", "all", "--jobs", "0"}, "--jobs"},
        LineCase{"jobs without value", {"h.ini", "all", "--jobs"}, "--jobs"},
        LineCase{
            "text timeout", {"h.ini", "all", "--timeout-per-hotel", "x"}, "--timeout-per-hotel"},
        LineCase{"unknown option", {"h.ini", "all", "--fast"}, "Neznámá volba"},
        LineCase{"three positionals", {"h.ini", "all", "x"}, "Zadejte"}));

TEST(FleetLine, ValuesAndDefaults) {
    const FleetCommandLine line = FleetCommandLine::parse(
        {"h.ini", "all", "--hotel", "a", "--hotel=b", "--out", "/tmp/o", "--again"});
    EXPECT_EQ(line.command, Fleet::Command::All);
    EXPECT_EQ(line.hotels, (QStringList{"a", "b"}));
    EXPECT_EQ(line.outDir, "/tmp/o");
    EXPECT_TRUE(line.again);
    EXPECT_EQ(line.jobs, FleetCommandLine::DefaultJobs);
    EXPECT_EQ(line.timeoutSeconds, FleetCommandLine::DefaultTimeoutSeconds);
    EXPECT_EQ(defaultOutDir("/srv/it/silvestr.ini"), "/srv/it/silvestr");
    EXPECT_EQ(defaultOutDir("/srv/it/silvestr"), "/srv/it/silvestr.fleet");
}

TEST(WorkerProtocol, OrderAndEventsReadBack) {
    const WorkerOrder order{"praha", "srv/3050:hotel",    "IT",         std::nullopt,
                            "R",     Fleet::Command::All, "/out/praha", std::nullopt};
    const std::optional<WorkerOrder> back = decodeOrder(encodeOrder(order));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->hotel, "praha");
    EXPECT_EQ(back->database, "srv/3050:hotel");
    EXPECT_EQ(back->user, "IT");
    EXPECT_FALSE(back->password);
    EXPECT_EQ(back->role, "R");
    EXPECT_EQ(back->command, Fleet::Command::All);
    EXPECT_FALSE(back->from);
    EXPECT_EQ(phasesToRun(*back), Fleet::phasesOf(Fleet::Command::All));
    WorkerOrder resumed = order;
    resumed.from = Phase::Update;
    EXPECT_EQ(phasesToRun(*decodeOrder(encodeOrder(resumed))),
              (QList<Phase>{Phase::Update, Phase::Stock, Phase::Verify}));
    // A phase the command does not run is no order.
    resumed.command = Fleet::Command::Backup;
    EXPECT_FALSE(decodeOrder(encodeOrder(resumed)));
    EXPECT_FALSE(decodeOrder("{\"command\":\"all\"}"));
    EXPECT_FALSE(decodeOrder("garbage"));

    const PhaseOutcome outcome{Phase::Stock, State::Pending, 0, 0.25, "čeká"};
    const std::optional<WorkerEvent> ended = parseWorkerLine(phaseEndedLine(outcome));
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->kind, WorkerEvent::Kind::Ended);
    EXPECT_EQ(ended->outcome.state, State::Pending);
    EXPECT_EQ(ended->outcome.detail, "čeká");
    const std::optional<WorkerEvent> began = parseWorkerLine(phaseBeganLine(Phase::Verify));
    ASSERT_TRUE(began);
    EXPECT_EQ(began->kind, WorkerEvent::Kind::Began);
    EXPECT_EQ(began->outcome.phase, Phase::Verify);
    EXPECT_FALSE(parseWorkerLine("Firebird says hello"));
}

FleetResult sampleResult() {
    FleetResult result;
    result.command = Fleet::Command::All;
    result.started = QDateTime(QDate(2012, 12, 31), QTime(22, 0));
    result.finished = QDateTime(QDate(2012, 12, 31), QTime(22, 5));
    HotelResult good{
        "praha", "srv1:hotel", State::Ok, {}, {}, "praha/VLHDPH2013.log", {"praha/preflight.json"}};
    for (const Phase phase : Fleet::phasesOf(Fleet::Command::All))
        good.phases.append({phase, State::Ok, 0, 1.25, "v pořádku", phase == Phase::Preflight});
    HotelResult bad{"brno<script>", "srv2:hotel", State::Findings, {}, {}, {}, {}};
    bad.phases.append({Phase::Preflight, State::Findings, 1, 0.5, "Chybí tabulka <X> & Y"});
    result.hotels = {good, bad};
    return result;
}

TEST(FleetReport, JsonHasTheKeysAndReadsBack) {
    const FleetResult result = sampleResult();
    const QJsonObject json = QJsonDocument::fromJson(reportJson(result)).object();
    EXPECT_EQ(json["command"].toString(), "all");
    EXPECT_EQ(json["started"].toString(), "2012-12-31T22:00:00");
    EXPECT_EQ(json["counts"].toObject()["ok"].toInt(), 1);
    EXPECT_EQ(json["counts"].toObject()["findings"].toInt(), 1);
    EXPECT_EQ(json["counts"].toObject()["timed_out"].toInt(), 0);
    const QJsonObject first = json["hotels"].toArray()[0].toObject();
    for (const char* key : {"name", "database", "state", "phases", "log"})
        EXPECT_TRUE(first.contains(key)) << key;
    const QJsonObject phase = first["phases"].toArray()[0].toObject();
    for (const char* key : {"state", "seconds", "exit_code", "detail", "earlier_run"})
        EXPECT_TRUE(phase.contains(key)) << key;

    const std::optional<FleetResult> back = readReportJson(reportJson(result));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->hotels.size(), 2);
    EXPECT_EQ(back->hotels[0].phases.size(), 5);
    EXPECT_TRUE(back->hotels[0].phases[0].earlierRun);
    EXPECT_FALSE(back->hotels[0].phases[1].earlierRun);
    EXPECT_EQ(back->hotels[1].state, State::Findings);
    EXPECT_EQ(back->hotels[1].phases[0].detail, "Chybí tabulka <X> & Y");
    EXPECT_FALSE(readReportJson("{\"command\":\"nope\"}"));
}

TEST(FleetReport, HtmlIsOnePageWithNothingFromElsewhereAndEscapesTheText) {
    const QString html = QString::fromUtf8(reportHtml(sampleResult()));
    EXPECT_FALSE(html.contains("<script"));
    EXPECT_FALSE(html.contains("http:"));
    EXPECT_FALSE(html.contains("https:"));
    EXPECT_FALSE(html.contains(" src="));
    EXPECT_FALSE(html.contains("<link"));
    EXPECT_TRUE(html.contains("brno&lt;script&gt;"));
    EXPECT_TRUE(html.contains("Chybí tabulka &lt;X&gt; &amp; Y"));
    EXPECT_TRUE(html.contains("<a href=\"praha/VLHDPH2013.log\">"));
    EXPECT_TRUE(html.contains("<a href=\"praha/preflight.json\">"));
    EXPECT_TRUE(html.contains("@media print"));
    // One row per hotel, each phase's state in its colour class.
    EXPECT_EQ(html.count("<tr><td><b>"), 2);
    EXPECT_EQ(html.count("class=\"state ok\""), 1 /* hotel */ + 5 /* phases */ + 1 /* count */);
    EXPECT_EQ(html.count("class=\"state findings\""), 1 + 1 + 1);
}

} // namespace

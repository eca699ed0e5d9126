/*
 * Tests the fleet layer's logic using no DatabaseTest fixture. It covers how phase states roll up
 * to a hotel state and a next action, how connection strings map to a server and a database key,
 * and how a worker decides whether the database is still the same and whether the stock update may
 * run. Further tests cover how the phase history plans what to keep or run and reads back from
 * JSON, how failure and findings details are composed, and how the command line, the worker
 * protocol and the JSON and HTML reports read back. The helpers historyWith, planned and
 * sampleResult build inputs and render plans as short text, so expectations stay readable lists.
 */
#include "fleet/FleetCommandLine.h"
#include "fleet/FleetProgress.h"
#include "fleet/FleetReport.h"
#include "fleet/FleetStates.h"
#include "fleet/PhaseDetails.h"
#include "fleet/PhaseHistory.h"
#include "fleet/ServerIdentity.h"
#include "fleet/WorkerPhases.h"
#include "fleet/WorkerProtocol.h"
#include "inspect/DatabaseIdentity.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace {

using Fleet::Phase;
using Fleet::State;

// hotelState takes the first state that is not Ok, so Held wins over a later Failed and Pending
// wins after three Oks. All Oks give Ok, and an empty list gives Skipped.
TEST(FleetStates, HotelTakesTheStateOfItsFirstPhaseThatDidNotEndWell) {
    EXPECT_EQ(Fleet::hotelState({State::Ok, State::Ok, State::Ok}), State::Ok);
    EXPECT_EQ(Fleet::hotelState({State::Ok, State::Findings}), State::Findings);
    EXPECT_EQ(Fleet::hotelState({State::Ok, State::Ok, State::Ok, State::Pending}), State::Pending);
    EXPECT_EQ(Fleet::hotelState({State::Held, State::Failed}), State::Held);
    EXPECT_EQ(Fleet::hotelState({}), State::Skipped);
}

// All lists its five phases in running order, while a single command lists only its own. goesOn is
// true only for Ok, checked over every state in AllStates.
TEST(FleetStates, AllRunsTheFivePhasesInOrderAndOthersOne) {
    EXPECT_EQ(Fleet::phasesOf(Fleet::Command::All),
              (QList<Phase>{Phase::Preflight, Phase::Backup, Phase::Update, Phase::Stock,
                            Phase::Verify}));
    EXPECT_EQ(Fleet::phasesOf(Fleet::Command::Stock), QList<Phase>{Phase::Stock});
    for (const State state : Fleet::AllStates)
        EXPECT_EQ(Fleet::goesOn(state), state == State::Ok);
}

// Pending ends well yet does not go on. attentionOf puts Ok under Done, Pending under Waiting and
// every other state under NeedsSomeone.
TEST(FleetStates, PendingEndsWellAndTheReportsGroupByWhatToDo) {
    for (const State state : Fleet::AllStates) {
        EXPECT_EQ(Fleet::endedWell(state), state == State::Ok || state == State::Pending);
        const Fleet::Attention expected = state == State::Ok ? Fleet::Attention::Done
                                          : state == State::Pending
                                              ? Fleet::Attention::Waiting
                                              : Fleet::Attention::NeedsSomeone;
        EXPECT_EQ(Fleet::attentionOf(state), expected) << Fleet::stateName(state).toStdString();
    }
}

// serverOf reduces a connection string to host/port. Local paths and xnet give ThisComputer, and a
// missing port becomes 3050. Any spelling of this computer becomes localhost, including loopback
// addresses, IPv6 forms, upper case and leading zeros. gds_db resolves to 3050, an unknown service
// name is kept as written, a trailing dot on a host name is dropped, and leading zeros in an
// address octet are removed.
TEST(ServerIdentity, HostAndPortFromTheConnectionString) {
    const QList<QPair<QString, QString>> cases = {
        {"hotel.fdb", ThisComputer},
        {"/srv/velmora/hotel.fdb", ThisComputer},
        {"C:\\Velmora\\HOTEL.FDB", ThisComputer},
        {"xnet://hotel", ThisComputer},
        {"10.1.0.5:/srv/hotel.fdb", "10.1.0.5/3050"},
        {"10.1.0.5/3050:/srv/a.fdb", "10.1.0.5/3050"},
        {"10.1.0.5/3051:/srv/a.fdb", "10.1.0.5/3051"},
        {"Brno-Hotel.example:velmora", "brno-hotel.example/3050"},
        {"inet://brno-hotel.example:3051/velmora", "brno-hotel.example/3051"},
        {"inet://brno-hotel.example/velmora", "brno-hotel.example/3050"},
        {"127.0.0.1/3333:/x.fdb", "localhost/3333"},
        {"localhost/3333:/y.fdb", "localhost/3333"},
        {"[::1]/3333:/z.fdb", "localhost/3333"},
        // Every way of writing this computer, and the default port.
        {"127.1/3333:/x.fdb", "localhost/3333"},
        {"127.0.0.2/3333:/x.fdb", "localhost/3333"},
        {"LOCALHOST/03333:/x.fdb", "localhost/3333"},
        {"inet6://[::1]:3333/x.fdb", "localhost/3333"},
        {"[::ffff:127.0.0.1]/3333:/x.fdb", "localhost/3333"},
        {"127.0.0.1:/x.fdb", "localhost/3050"},
        {"localhost/3050:/x.fdb", "localhost/3050"},
        {"127.1/gds_db:/x.fdb", "localhost/3050"},
        {"srv/gds_db:/z.fdb", "srv/3050"},
        {"srv/no-such-service:/z.fdb", "srv/no-such-service"},
        {"10.1.000.5:/srv/hotel.fdb", "10.1.0.5/3050"},
        {"brno-hotel.example.:velmora", "brno-hotel.example/3050"},
    };
    // The case's connection string is streamed into any failure message, so the failing entry is
    // named.
    for (const auto& [connection, server] : cases)
        EXPECT_EQ(serverOf(connection), server) << connection.toStdString();
}

TEST(ServerIdentity, ThisComputersOwnNameAndAddressesAreLocalhost) {
    // The zeroed buffer and sizeof name - 1 keep a terminating zero even if gethostname truncates
    // the name.
    char name[256] = {};
    ASSERT_EQ(::gethostname(name, sizeof name - 1), 0);
    const QString own = QString::fromLocal8Bit(name);
    // Both the upper-cased full name and its first label alone must map to localhost, with the
    // default port when none is given.
    EXPECT_EQ(serverOf(own.toUpper() + "/3333:/x.fdb"), "localhost/3333");
    EXPECT_EQ(serverOf(own.section('.', 0, 0) + ":/x.fdb"), "localhost/3050");
    EXPECT_TRUE(isThisComputer("127.1"));
    EXPECT_FALSE(isThisComputer("192.0.2.1")); // TEST-NET-1: never a computer's own
    EXPECT_FALSE(isThisComputer("brno-hotel.example"));
}

// databaseKeyOf must give one key per group, however the server, port, doubled slashes, dot
// segments or Windows paths are written. A different port on the same host is still the same
// database. A different host, or a different letter case in a Unix path, is not, while a Windows
// path ignores case.
TEST(ServerIdentity, OneDatabaseHoweverItsStringIsWritten) {
    const QList<QStringList> same = {
        {"127.0.0.1/3333:/srv/velmora/hotel.fdb", "localhost:/srv/velmora/hotel.fdb",
         "127.1/3334:/srv//velmora/./hotel.fdb", "/srv/velmora/x/../hotel.fdb",
         "inet://localhost:3333//srv/velmora/hotel.fdb"},
        {"10.1.0.5:/srv/hotel.fdb", "10.1.0.5/3051:/srv/hotel.fdb",
         "inet://10.1.0.5//srv/hotel.fdb"},
        {"win.example:C:\\Velmora\\HOTEL.FDB", "WIN.example/3050:c:/velmora/hotel.fdb"},
    };
    QStringList keys;
    for (const QStringList& group : same) {
        for (const QString& connection : group)
            EXPECT_EQ(databaseKeyOf(connection), databaseKeyOf(group[0]))
                << connection.toStdString() << " against " << group[0].toStdString();
        keys << databaseKeyOf(group[0]);
    }
    // Building a set from the three group keys checks that no two groups share a key.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    EXPECT_NE(databaseKeyOf("10.1.0.5:/srv/hotel.fdb"), databaseKeyOf("10.1.0.6:/srv/hotel.fdb"));
    EXPECT_NE(databaseKeyOf("10.1.0.5:/srv/hotel.fdb"), databaseKeyOf("10.1.0.5:/srv/Hotel.fdb"));
}

// The database is the one the folder's phases ran on only when it is the
// very file, come no less far: a restore put in place (another creation
// time, another file id) or an older copy put back is another.
TEST(WorkerIdentity, TheSameFileComeNoLessFar) {
    DatabaseIdentity before;
    before.site = "hotelsrv";
    before.file = "/srv/h.fdb";
    before.fileId = "0803000000000c41";
    before.created = "2012-06-01T10:00:00.0000";
    before.pageSize = 8192;
    before.nextTransaction = 120;
    // A higher next transaction on the same file is still the same database.
    DatabaseIdentity later = before;
    later.nextTransaction = 500;
    EXPECT_TRUE(WorkerPhases::sameDatabase(before.toJson(), later.toJson()));
    // restored differs in creation time and file id. olderCopy differs only in a lower next
    // transaction, 100 against 120, and that alone makes it another database.
    DatabaseIdentity restored = later;
    restored.created = "2013-01-01T00:40:00.0000";
    restored.fileId = "0803000000000d99";
    DatabaseIdentity olderCopy = before;
    olderCopy.nextTransaction = 100;
    // The order's database string is what changedDetail is expected to quote at the start of its
    // text.
    const WorkerOrder order{"praha", "127.0.0.1/3050:/srv/h.fdb", {},           {},
                            {},      Fleet::Command::All,         "/out/praha", {}};
    for (const DatabaseIdentity& other : {restored, olderCopy}) {
        EXPECT_FALSE(WorkerPhases::sameDatabase(before.toJson(), other.toJson()));
        const QString why = WorkerPhases::changedDetail(order, before.toJson(), other.toJson());
        EXPECT_TRUE(why.startsWith("databáze na adrese 127.0.0.1/3050:/srv/h.fdb není ta, na "
                                   "které běžely dřívější fáze"))
            << why.toStdString();
    }
    EXPECT_TRUE(WorkerPhases::changedDetail(order, before.toJson(), olderCopy.toJson())
                    .contains("nižší číslo příští transakce: 100 místo 120"));
    // An empty recorded identity never matches a real one.
    EXPECT_FALSE(WorkerPhases::sameDatabase(QJsonObject{}, later.toJson()));
}

// The stock update's guard on the server's clock fails closed: a time that
// cannot be read holds the phase, never lets it run.
TEST(StockGuard, RunsFrom2013OnTheServersClockAndHoldsWhenItCannotBeRead) {
    // stockWaitsFor returns nothing when the stock update may run. Otherwise it returns a Stock
    // outcome: Pending with exit code 0 when the server's time is before the cutoff, or Held with
    // exit code 3 when the time is empty, not in ISO form, or came with an error. The detail
    // quotes the time or the error.
    struct Case {
        QString time, error;
        std::optional<State> state; // nothing: the stock update runs
        QString detailHas;
    };
    const QList<Case> cases = {
        {"2012-12-31T23:59:59", {}, State::Pending, "server hotelu má datum 31.12.2012"},
        {"2013-01-01T00:00:00", {}, std::nullopt, {}},
        {"2014-06-01T12:00:00", {}, std::nullopt, {}},
        {"", {}, State::Held, "čas serveru hotelu nelze přečíst (server nevrátil nic)"},
        {"31.12.2012 23:00", {}, State::Held, "server vrátil „31.12.2012 23:00“"},
        {"", "no permission for SELECT access", State::Held, "(no permission for SELECT access)"},
    };
    for (const Case& c : cases) {
        const std::optional<PhaseOutcome> guard = WorkerPhases::stockWaitsFor(c.time, c.error);
        ASSERT_EQ(guard.has_value(), c.state.has_value()) << c.time.toStdString();
        if (!guard)
            continue;
        EXPECT_EQ(guard->phase, Phase::Stock);
        EXPECT_EQ(guard->state, *c.state) << c.time.toStdString();
        EXPECT_EQ(guard->exitCode, *c.state == State::Held ? 3 : 0);
        EXPECT_TRUE(guard->detail.contains(c.detailHas)) << guard->detail.toStdString();
    }
}

// The history of one hotel's phases in one folder, as commands leave it.
PhaseHistory historyWith(const QList<QPair<Phase, State>>& phases) {
    // Notes each phase as ended, with exit code 0, one second and detail "x", in list order, so
    // later entries come after earlier ones.
    PhaseHistory history;
    for (const auto& [phase, state] : phases)
        history.noteEnded({phase, state, 0, 1, "x"});
    return history;
}

QStringList planned(Fleet::Command command, const PhaseHistory& history) {
    // Kept outcomes are listed before the phases to run, as "kept X" and "run X" lines that
    // compare as plain string lists.
    const HotelPlan plan = planHotel(command, history);
    QStringList text;
    for (const PhaseOutcome& kept : plan.earlier)
        text << "kept " + Fleet::phaseName(kept.phase);
    for (const Phase phase : plan.toRun)
        text << "run " + Fleet::phaseName(phase);
    return text;
}

TEST(PhaseHistory, EachCommandRunsOnlyWhatHasNotEndedWellAndNeverBacksUpAChangedDatabase) {
    using C = Fleet::Command;
    const PhaseHistory none;
    // With an empty history, All plans every phase to run.
    EXPECT_EQ(planned(C::All, none), (QStringList{"run preflight", "run backup", "run update",
                                                  "run stock", "run verify"}));
    // update and stock take the checked backup first.
    EXPECT_EQ(planned(C::Update, none), (QStringList{"run backup", "run update"}));
    EXPECT_EQ(planned(C::Stock, none), (QStringList{"run backup", "run stock"}));

    // The night of 31.12 stopped at the stock update.
    const PhaseHistory night = historyWith({{Phase::Preflight, State::Ok},
                                            {Phase::Backup, State::Ok},
                                            {Phase::Update, State::Ok},
                                            {Phase::Stock, State::Pending}});
    // After the pending stock phase, Update keeps its Ok backup and update and runs nothing. Stock
    // is run again even though Pending counts as ended well.
    EXPECT_EQ(planned(C::Update, night), (QStringList{"kept backup", "kept update"}));
    EXPECT_EQ(planned(C::Stock, night), (QStringList{"kept backup", "run stock"}));
    EXPECT_EQ(planned(C::All, night), (QStringList{"kept preflight", "kept backup", "kept update",
                                                   "run stock", "run verify"}));
    // Asked for by name, the checks that only read run again.
    EXPECT_EQ(planned(C::Preflight, night), QStringList{"run preflight"});
    // Unlike preflight, backup is kept rather than rerun when asked for by name.
    EXPECT_EQ(planned(C::Backup, night), QStringList{"kept backup"});

    // update first: all goes on with the stock update, no pre-flight or
    // backup of the updated database.
    const PhaseHistory updated =
        historyWith({{Phase::Backup, State::Ok}, {Phase::Update, State::Ok}});
    EXPECT_EQ(planned(C::All, updated),
              (QStringList{"kept backup", "kept update", "run stock", "run verify"}));
    // An update cut off half way (its end never noted): no second backup,
    // the update again.
    PhaseHistory half = historyWith({{Phase::Preflight, State::Ok}, {Phase::Backup, State::Ok}});
    // noteBegan without a matching noteEnded is enough to make databaseChanged true. The plan then
    // keeps the earlier backup and runs the update again.
    half.noteBegan(Phase::Update);
    EXPECT_TRUE(half.databaseChanged());
    EXPECT_EQ(planned(C::All, half), (QStringList{"kept preflight", "kept backup", "run update",
                                                  "run stock", "run verify"}));
    PhaseHistory noBackup;
    noBackup.noteBegan(Phase::Update);
    // With a begun update and no backup at all, no backup is planned, since the database may
    // already be changed.
    EXPECT_EQ(planned(C::All, noBackup), (QStringList{"run update", "run stock", "run verify"}));
    // Held or pending sent nothing.
    EXPECT_FALSE(historyWith({{Phase::Update, State::Held}}).databaseChanged());
    EXPECT_FALSE(historyWith({{Phase::Stock, State::Pending}}).databaseChanged());

    // A verification counts only when nothing changed the database after it.
    PhaseHistory verified = historyWith({{Phase::Preflight, State::Ok},
                                         {Phase::Backup, State::Ok},
                                         {Phase::Update, State::Ok},
                                         {Phase::Verify, State::Ok}});
    EXPECT_TRUE(verified.endedWell(Phase::Verify));
    // A Stock outcome noted after Verify makes the verification stale, so endedWell(Verify) turns
    // false and only Verify is planned to run.
    verified.noteEnded({Phase::Stock, State::Ok, 0, 1, "x"});
    EXPECT_FALSE(verified.endedWell(Phase::Verify));
    EXPECT_EQ(planned(C::All, verified), (QStringList{"kept preflight", "kept backup",
                                                      "kept update", "kept stock", "run verify"}));
    verified.noteEnded({Phase::Verify, State::Ok, 0, 1, "x"});
    // A fresh Verify noted after Stock leaves nothing to run.
    EXPECT_TRUE(planHotel(C::All, verified).toRun.isEmpty());

    // The plan from a JSON round trip must equal the plan from the original history, and an
    // unknown phase name makes fromJson fail.
    const std::optional<PhaseHistory> back = PhaseHistory::fromJson(verified.toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(planned(C::All, *back), planned(C::All, verified));
    EXPECT_FALSE(PhaseHistory::fromJson("{\"phases\":[{\"phase\":\"nope\"}]}"));
}

// A history is read whole or not at all: a file cut short anywhere, or a
// value of another type, is no history, never an empty one.
TEST(PhaseHistory, IsTrustedWholeOrNotAtAll) {
    PhaseHistory history = historyWith({{Phase::Preflight, State::Ok}});
    history.database = "127.0.0.1/3050:/srv/h.fdb";
    PhaseOutcome backup{Phase::Backup, State::Ok, 0, 2.5, "záloha /srv/h-1.fbk"};
    // BackupFile holds the path, the size, a 64-character SHA-256 text and the beforeUpdate flag.
    backup.backup = PhaseOutcome::BackupFile{"/srv/h-1.fbk", 4096, QString(64, 'a'), true};
    DatabaseIdentity identity;
    identity.site = "hotelsrv";
    identity.file = "/srv/h.fdb";
    identity.fileId = "0803000000000c41";
    identity.created = "2012-06-01T10:00:00.0000";
    identity.pageSize = 8192;
    identity.nextTransaction = 120;
    backup.identity = identity.toJson();
    history.noteEnded(backup);
    PhaseOutcome passed{Phase::Update, State::Skipped, 0, 0.1, "již proběhla"};
    // passedOver marks an update done before the fleet ran. Although its state is Skipped, it
    // counts as ended well and as having changed the database.
    passed.passedOver = true;
    history.noteEnded(passed);

    const QByteArray bytes = history.toJson();
    const std::optional<PhaseHistory> back = PhaseHistory::fromJson(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->database, history.database);
    // last is indexed by phase. The history's identity read back is the one carried by the backup
    // outcome.
    ASSERT_TRUE(back->last[Phase::Backup].outcome.backup);
    EXPECT_EQ(back->last[Phase::Backup].outcome.backup->size, 4096);
    EXPECT_EQ(back->last[Phase::Backup].outcome.backup->sha256, QString(64, 'a'));
    EXPECT_EQ(back->identity(), backup.identity);
    // The update passed over ran before the fleet came: it is done, and the
    // database is no longer the one before the update.
    EXPECT_TRUE(back->endedWell(Phase::Update));
    EXPECT_TRUE(back->databaseChanged());
    EXPECT_EQ(
        planned(Fleet::Command::All, *back),
        (QStringList{"kept preflight", "kept backup", "kept update", "run stock", "run verify"}));

    // Every prefix shorter by two bytes or more, down to empty, must be rejected rather than read
    // as a shorter history.
    for (qsizetype length = 0; length < bytes.size() - 1; ++length)
        EXPECT_FALSE(PhaseHistory::fromJson(bytes.left(length))) << length;
    // Each entry breaks one rule: database of the wrong type, phases as an object or missing, an
    // unknown format, an exit code as text, a backup with only a file, passed_over as text, an
    // identity with only a file, or a top-level array.
    const QList<QByteArray> untrusted = {
        R"({"database": 7, "phases": []})",
        R"({"database": "x", "phases": {}})",
        R"({"database": "x"})",
        R"({"format": 99, "database": "x", "phases": []})",
        R"({"database": "x", "phases": [{"phase": "backup", "state": "ok", "exit_code": "0",
            "seconds": 1, "detail": "", "sequence": 1}]})",
        R"({"database": "x", "phases": [{"phase": "backup", "state": "ok", "exit_code": 0,
            "seconds": 1, "detail": "", "sequence": 1, "backup": {"file": "/b.fbk"}}]})",
        R"({"database": "x", "phases": [{"phase": "update", "state": "ok", "exit_code": 0,
            "seconds": 1, "detail": "", "sequence": 1, "passed_over": "yes"}]})",
        R"({"database": "x", "phases": [{"phase": "update", "state": "ok", "exit_code": 0,
            "seconds": 1, "detail": "", "sequence": 1, "identity": {"file": "/srv/h.fdb"}}]})",
        "[]",
    };
    for (const QByteArray& bad : untrusted)
        EXPECT_FALSE(PhaseHistory::fromJson(bad)) << bad.toStdString();
    // The history of the version before identities is still read.
    EXPECT_TRUE(PhaseHistory::fromJson(R"({"database": "x", "phases": [{"phase": "backup",
        "state": "ok", "exit_code": 0, "seconds": 1, "detail": "", "sequence": 1}]})"));
}

TEST(PhaseDetails, FailedUpdateGivesItsFirstEngineErrorAndWhatToDo) {
    // Of the two ENGINE ERROR lines only the first is used. Its text after the tag is taken, with
    // the escape character expected to be dropped, leaving "[2J".
    const QByteArray log = "14.12.2026 11:12:33 | EXEC SQL       | update cissluz set ...\r\n"
                           "14.12.2026 11:12:39 | ENGINE ERROR   | lock conflict on no wait "
                           "transaction\x1b[2J -concurrent update\r\n"
                           "14.12.2026 11:12:40 | ENGINE ERROR   | second error\r\n";
    const QByteArray preflight =
        R"({"other_attachments":[{"user":"UCETNI","address":"10.1.0.7","process":"velmora.exe"}]})";
    // failedStatements leads with the count and the first error. It then adds, from the preflight
    // JSON, each other attachment as user, address and process.
    const QString held =
        PhaseDetails::failedStatements(2, log, preflight, "/srv/hotel.fdb", "fallback");
    EXPECT_TRUE(held.startsWith("2 příkazy selhaly; první chyba: lock conflict on no wait "
                                "transaction [2J -concurrent update."))
        << held.toStdString();
    EXPECT_TRUE(held.contains("kontrola před aktualizací viděla: UCETNI z 10.1.0.7 (velmora.exe)"))
        << held.toStdString();
    EXPECT_FALSE(held.contains("second error"));

    const QString readOnly = PhaseDetails::failedStatements(
        1, "x | ENGINE ERROR   | attempted update on read-only database\r\n", {}, "/srv/h.fdb",
        "fallback");
    // Known errors end with a gfix command for the given path: a read-only database gets -mode
    // read_write, and a shutdown gets -online.
    EXPECT_TRUE(readOnly.endsWith("gfix -mode read_write /srv/h.fdb")) << readOnly.toStdString();
    const QString shut = PhaseDetails::failedStatements(
        1, "x | ENGINE ERROR   | database /srv/h.fdb shutdown\r\n", {}, "/srv/h.fdb", "fallback");
    EXPECT_TRUE(shut.endsWith("gfix -online /srv/h.fdb")) << shut.toStdString();
    // With no ENGINE ERROR line the fallback text is used, its line break turned into a space.
    EXPECT_EQ(PhaseDetails::failedStatements(1, "no errors\r\n", {}, "/srv/h.fdb", "a\nb"), "a b");
}

// findings joins each finding's detail with its fix, when there is one, separated by "; ".
// leftBehind accepts both plain path strings and objects with a path, and gives an empty string
// when nothing is listed.
TEST(PhaseDetails, FindingsCarryTheirFixAndWhatWasLeftOnTheServer) {
    const QByteArray report =
        R"({"findings":[{"check":"c","detail":"Databáze je vypnutá.","fix":"gfix -online /h.fdb"},)"
        R"({"check":"d","detail":"Druhý"}],"left_behind":["/srv/h-1.fbk",{"path":"/srv/h-k.fdb"}]})";
    EXPECT_EQ(PhaseDetails::findings(report),
              "Databáze je vypnutá. Oprava: gfix -online /h.fdb; Druhý");
    EXPECT_EQ(PhaseDetails::leftBehind(report),
              "; na serveru zůstalo: /srv/h-1.fbk, /srv/h-k.fdb (odstraňte to, až nebude potřeba)");
    EXPECT_EQ(PhaseDetails::leftBehind(R"({"findings":[]})"), "");
}

// After the first signal the progress says what a second one does: a
// frozen hotel would otherwise hold the fleet up to its time-out unseen.
TEST(FleetProgress, AfterTheFirstSignalSaysASecondEndsTheHotelsAtOnce) {
    // tmpfile gives an anonymous file for FleetProgress to write to. The inner scope ends progress
    // before the file is rewound and read.
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    {
        FleetProgress progress(FleetProgress::Style::Lines, out, 2);
        progress.fleetSignalled(SIGINT);
    }
    std::rewind(out);
    char buffer[1024] = {};
    // Reading at most 1023 bytes keeps the zeroed buffer terminated, and n limits the text to what
    // was read.
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, out);
    std::fclose(out);
    const QString text = QString::fromUtf8(buffer, static_cast<qsizetype>(n));
    EXPECT_TRUE(text.contains("SIGINT")) << text.toStdString();
    EXPECT_TRUE(text.contains("Druhý signál (Ctrl+C) je ukončí okamžitě")) << text.toStdString();
}

TEST(FleetStates, NamesReadBack) {
    // stateFromName must invert stateName for every state.
    for (const State state : Fleet::AllStates)
        EXPECT_EQ(Fleet::stateFromName(Fleet::stateName(state)), state);
    EXPECT_EQ(Fleet::stateName(State::TimedOut), "timed_out");
    // commandFromName is case sensitive, rejecting "All" and accepting "all".
    EXPECT_FALSE(Fleet::commandFromName("All"));
    EXPECT_EQ(Fleet::commandFromName("all"), Fleet::Command::All);
}

struct LineCase {
    const char* name;
    QStringList arguments;
    // An empty error means the arguments must parse with no error; otherwise the parse error must
    // contain this text.
    const char* error; // empty: accepted
};

// Lets gtest name a failing parameter by its name field instead of dumping the struct.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class FleetLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(FleetLine, AcceptsOrNamesTheFault) {
    const FleetCommandLine line = FleetCommandLine::parse(GetParam().arguments);
    EXPECT_TRUE(line.error.contains(QString::fromUtf8(GetParam().error)))
        << line.error.toStdString();
    // Both checks are needed, because contains("") is true for any error. This line catches an
    // accepted case that unexpectedly fails, and an expected error that never appears.
    EXPECT_EQ(line.error.isEmpty(), *GetParam().error == '\0') << line.error.toStdString();
}

// Options may sit before, between or after the two positionals, in spaced or = form. A zero or
// non-numeric value, or a missing value, is refused with the option's name. A third positional is
// refused with the same message as a missing command.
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
        LineCase{"jobs per server", {"h.ini", "all", "--jobs-per-server", "1"}, ""},
        LineCase{
            "zero jobs per server", {"h.ini", "all", "--jobs-per-server=0"}, "--jobs-per-server"},
        LineCase{
            "text timeout", {"h.ini", "all", "--timeout-per-hotel", "x"}, "--timeout-per-hotel"},
        LineCase{"unknown option", {"h.ini", "all", "--fast"}, "Neznámá volba"},
        LineCase{"three positionals", {"h.ini", "all", "x"}, "Zadejte"}));

TEST(FleetLine, ValuesAndDefaults) {
    // A repeated --hotel collects its values in order, in both spaced and = form.
    const FleetCommandLine line = FleetCommandLine::parse(
        {"h.ini", "all", "--hotel", "a", "--hotel=b", "--out", "/tmp/o", "--again"});
    EXPECT_EQ(line.command, Fleet::Command::All);
    EXPECT_EQ(line.hotels, (QStringList{"a", "b"}));
    EXPECT_EQ(line.outDir, "/tmp/o");
    EXPECT_TRUE(line.again);
    // Options not given keep their defaults, and jobsPerServer defaults to 2.
    EXPECT_EQ(line.jobs, FleetCommandLine::DefaultJobs);
    EXPECT_EQ(line.jobsPerServer, 2);
    EXPECT_EQ(line.timeoutSeconds, FleetCommandLine::DefaultTimeoutSeconds);
    // defaultOutDir drops an .ini suffix, and adds .fleet to a name without one so the folder
    // differs from the inventory file.
    EXPECT_EQ(defaultOutDir("/srv/it/silvestr.ini"), "/srv/it/silvestr");
    EXPECT_EQ(defaultOutDir("/srv/it/silvestr"), "/srv/it/silvestr.fleet");
}

TEST(WorkerProtocol, OrderAndEventsReadBack) {
    // WorkerOrder is built positionally. The absent password must stay absent after the round
    // trip.
    const WorkerOrder order{
        "praha", "srv/3050:hotel",    "IT",         std::nullopt,
        "R",     Fleet::Command::All, "/out/praha", {Phase::Update, Phase::Stock, Phase::Verify}};
    const std::optional<WorkerOrder> back = decodeOrder(encodeOrder(order));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->hotel, "praha");
    EXPECT_EQ(back->database, "srv/3050:hotel");
    EXPECT_EQ(back->user, "IT");
    EXPECT_FALSE(back->password);
    EXPECT_EQ(back->role, "R");
    EXPECT_EQ(back->command, Fleet::Command::All);
    EXPECT_EQ(back->phases, (QList<Phase>{Phase::Update, Phase::Stock, Phase::Verify}));
    // No phase, or one twice, is no order.
    WorkerOrder bad = order;
    // An empty phase list, a phase listed twice, a JSON object lacking the other fields, or text
    // that is not JSON all decode to nothing.
    bad.phases = {};
    EXPECT_FALSE(decodeOrder(encodeOrder(bad)));
    bad.phases = {Phase::Backup, Phase::Backup};
    EXPECT_FALSE(decodeOrder(encodeOrder(bad)));
    EXPECT_FALSE(decodeOrder("{\"command\":\"all\"}"));
    EXPECT_FALSE(decodeOrder("garbage"));

    const PhaseOutcome outcome{Phase::Stock, State::Pending, 0, 0.25, "čeká"};
    // Ended and Began lines read back with their kind, phase, state and detail, and a cause set on
    // the outcome survives. Text that is not a worker line parses to nothing.
    const std::optional<WorkerEvent> ended = parseWorkerLine(phaseEndedLine(outcome));
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->kind, WorkerEvent::Kind::Ended);
    EXPECT_EQ(ended->outcome.state, State::Pending);
    EXPECT_EQ(ended->outcome.detail, "čeká");
    PhaseOutcome unreachable{Phase::Preflight, State::Failed, 2, 1, "x"};
    unreachable.cause = CauseUnreachable;
    EXPECT_EQ(parseWorkerLine(phaseEndedLine(unreachable))->outcome.cause, CauseUnreachable);
    const std::optional<WorkerEvent> began = parseWorkerLine(phaseBeganLine(Phase::Verify));
    ASSERT_TRUE(began);
    EXPECT_EQ(began->kind, WorkerEvent::Kind::Began);
    EXPECT_EQ(began->outcome.phase, Phase::Verify);
    EXPECT_FALSE(parseWorkerLine("Firebird says hello"));

    // What resume needs from a phase, and a database that changed.
    WorkerOrder resumed = order;
    // The resume fields again, updateBegan, identity and freshPhases must survive the round trip.
    resumed.again = true;
    resumed.updateBegan = true;
    resumed.identity = QJsonObject{{"guid", "{A}"}};
    resumed.freshPhases = {Phase::Preflight, Phase::Backup};
    const std::optional<WorkerOrder> resumedBack = decodeOrder(encodeOrder(resumed));
    ASSERT_TRUE(resumedBack);
    EXPECT_TRUE(resumedBack->again);
    EXPECT_TRUE(resumedBack->updateBegan);
    EXPECT_EQ(resumedBack->identity, resumed.identity);
    EXPECT_EQ(resumedBack->freshPhases, resumed.freshPhases);
    PhaseOutcome backup{Phase::Backup, State::Ok, 0, 3, "záloha"};
    // The backup's file, size, beforeUpdate flag and identity, and the passedOver flag, must come
    // back from an Ended line.
    backup.backup = PhaseOutcome::BackupFile{"/srv/h.fbk", 1 << 20, QString(64, 'f'), false};
    backup.identity = resumed.identity;
    const std::optional<WorkerEvent> backupBack = parseWorkerLine(phaseEndedLine(backup));
    ASSERT_TRUE(backupBack && backupBack->outcome.backup);
    EXPECT_EQ(backupBack->outcome.backup->file, "/srv/h.fbk");
    EXPECT_EQ(backupBack->outcome.backup->size, 1 << 20);
    EXPECT_FALSE(backupBack->outcome.backup->beforeUpdate);
    EXPECT_EQ(backupBack->outcome.identity, resumed.identity);
    PhaseOutcome passed{Phase::Update, State::Skipped, 0, 0, "již proběhla"};
    passed.passedOver = true;
    EXPECT_TRUE(parseWorkerLine(phaseEndedLine(passed))->outcome.passedOver);
    // A DatabaseChanged line carries the new identity and a detail in the outcome.
    const std::optional<WorkerEvent> changed =
        parseWorkerLine(databaseChangedLine(QJsonObject{{"guid", "{B}"}}, "jiná databáze"));
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->kind, WorkerEvent::Kind::DatabaseChanged);
    EXPECT_EQ(changed->outcome.detail, "jiná databáze");
    EXPECT_EQ(changed->outcome.identity["guid"].toString(), "{B}");
}

FleetResult sampleResult() {
    // Two hotels: one with all five phases Ok and only preflight marked as an earlier run, the
    // sixth field, and one whose name and detail hold HTML special characters for the escaping
    // checks.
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
    // The JSON report is parsed back with Qt to check command, timestamps, counts and the keys of
    // each hotel and phase.
    const QJsonObject json = QJsonDocument::fromJson(reportJson(result)).object();
    EXPECT_EQ(json["command"].toString(), "all");
    // With its offset from UTC, whatever the computer's zone.
    EXPECT_TRUE(QRegularExpression("^2012-12-31T22:00:00(Z|[+-]\\d\\d:\\d\\d)$")
                    .match(json["started"].toString())
                    .hasMatch())
        << json["started"].toString().toStdString();
    // Reading started back as ISO with its offset must give the same instant as the original.
    EXPECT_EQ(QDateTime::fromString(json["started"].toString(), Qt::ISODate), result.started);
    EXPECT_EQ(json["counts"].toObject()["ok"].toInt(), 1);
    EXPECT_EQ(json["counts"].toObject()["findings"].toInt(), 1);
    // Counts list states with no hotels too, such as timed_out at 0.
    EXPECT_EQ(json["counts"].toObject()["timed_out"].toInt(), 0);
    const QJsonObject first = json["hotels"].toArray()[0].toObject();
    for (const char* key : {"name", "database", "state", "phases", "log"})
        EXPECT_TRUE(first.contains(key)) << key;
    const QJsonObject phase = first["phases"].toArray()[0].toObject();
    for (const char* key : {"state", "seconds", "exit_code", "detail", "earlier_run"})
        EXPECT_TRUE(phase.contains(key)) << key;

    // readReportJson must restore hotels, phases and earlierRun from reportJson's output, and
    // reject an unknown command.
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
    // The page must be self-contained and escaped, with no script tag, no external URL, no src
    // attribute and no link element, and with hotel names and details escaped.
    const QString html = QString::fromUtf8(reportHtml(sampleResult()));
    EXPECT_FALSE(html.contains("<script"));
    EXPECT_FALSE(html.contains("http:"));
    EXPECT_FALSE(html.contains("https:"));
    EXPECT_FALSE(html.contains(" src="));
    EXPECT_FALSE(html.contains("<link"));
    EXPECT_TRUE(html.contains("brno&lt;script&gt;"));
    // The one time format of the operator's texts, whatever the locale.
    EXPECT_TRUE(html.contains("Začátek 31.12.2012 22:00:00, konec 31.12.2012 22:05:00,"))
        << html.toStdString();
    EXPECT_TRUE(html.contains("Chybí tabulka &lt;X&gt; &amp; Y"));
    // The hotel's log and preflight file appear as relative links, as given in the result.
    EXPECT_TRUE(html.contains("<a href=\"praha/VLHDPH2013.log\">"));
    EXPECT_TRUE(html.contains("<a href=\"praha/preflight.json\">"));
    EXPECT_TRUE(html.contains("@media print"));
    // One row per hotel, each phase's state in its colour class.
    EXPECT_EQ(html.count("<tr><td><b>"), 2);
    EXPECT_EQ(html.count("class=\"state ok\""), 1 /* hotel */ + 5 /* phases */ + 1 /* count */);
    EXPECT_EQ(html.count("class=\"state findings\""), 1 + 1 + 1);
}

} // namespace

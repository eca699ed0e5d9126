/*
 * Runs FleetScheduler against the worker program named by VLH_FLEET_TEST_WORKER, which acts by the
 * prefix of each hotel's name: ok- succeeds, fail- fails, pending- ends pending, down- reports its
 * server unreachable, hang- never ends, crash- aborts and trap- waits for SIGTERM. The fixture
 * builds one InventoryHotel and one HotelResult per name and calls run. It then reads three
 * things: the results filled in place, the files each worker notes in its hotel folder under the
 * temporary directory, and the ordered strings kept by Recorder. main creates a QCoreApplication
 * first because the signal tests rely on Qt timers firing during run.
 */
#include "fleet/FleetScheduler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>

#include <unistd.h>

namespace {

using Fleet::State;

// Keeps each observer callback as one string, "began X", "ended X state" or "hotel X state", so
// tests can compare when events happened by their indexes in events.
struct Recorder : FleetObserver {
    QStringList events;
    void phaseBegan(const QString& hotel, Fleet::Phase) override { events << "began " + hotel; }
    void phaseEnded(const QString& hotel, const PhaseOutcome& o) override {
        events << "ended " + hotel + " " + Fleet::stateName(o.state);
    }
    void hotelEnded(const HotelResult& hotel) override {
        events << "hotel " + hotel.name + " " + Fleet::stateName(hotel.state);
    }
};

class Scheduler : public ::testing::Test {
  protected:
    // Runs the named stand-in hotels; every hotel is given the password. A
    // name "server/hotel" puts the hotel on that server, else all are on one.
    QList<HotelResult> run(const QStringList& names, int jobs, int canary = 0, int timeout = 60,
                           std::function<void(FleetScheduler&)> during = {},
                           int jobsPerServer = 256) {
        QList<InventoryHotel> hotels;
        QList<HotelResult> results;
        QList<int> toRun;
        for (const QString& given : names) {
            // The text after the last "/" is the hotel name and the text before the first "/" is
            // its server. "one/ok-1" gives hotel ok-1 with database "one:ok-1", and a plain "ok-1"
            // gives "srv:ok-1". The worker counts its neighbours in a running-<server> folder
            // named by the part before ":", so this decides which hotels share a server.
            const QString name = given.section('/', -1);
            InventoryHotel hotel;
            hotel.name = name;
            hotel.database = (given.contains('/') ? given.section('/', 0, 0) : "srv") + ":" + name;
            hotel.password = Password;
            hotels << hotel;
            HotelResult result;
            result.name = name;
            result.toRun = {Fleet::Phase::Update};
            results << result;
            // toRun lists indexes into hotels and results: here every hotel in the given order, so
            // canaries are the first names.
            toRun << static_cast<int>(toRun.size());
        }
        FleetScheduler scheduler({Fleet::Command::Update,
                                  jobs,
                                  jobsPerServer,
                                  canary,
                                  timeout,
                                  dir_.path(),
                                  VLH_FLEET_TEST_WORKER,
                                  {}},
                                 recorder_);
        if (during)
            during(scheduler);
        scheduler.run(hotels, results, toRun);
        return results;
    }
    // A note the worker has not written reads as an empty string, which toInt turns into 0.
    QString noted(const QString& hotel, const QString& what) const {
        QFile file(QDir(dir_.filePath(hotel)).filePath(what));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The worker makes its hotel folder before anything else, so a missing folder means no worker
    // was started for that hotel.
    bool started(const QString& hotel) const { return QDir(dir_.filePath(hotel)).exists(); }

    static constexpr const char* Password = "tajne-heslo-42";
    QTemporaryDir dir_;
    Recorder recorder_;
};

TEST_F(Scheduler, NeverRunsMoreThanJobsAtOnceEachInItsOwnGroupPasswordOnlyInThePipe) {
    const QStringList names{"ok-1", "ok-2", "ok-3", "ok-4", "ok-5", "fail-6"};
    const QList<HotelResult> results = run(names, 2);
    for (const HotelResult& hotel : results) {
        EXPECT_EQ(hotel.state, hotel.name.startsWith("ok-") ? State::Ok : State::Failed)
            << hotel.name.toStdString();
        // seen-running is the number of files in the server's running folder when the worker
        // began, its own included. Values from 1 to 2 with jobs 2 therefore show that no third
        // worker ran. "own" means the worker led its own process group, and "no" means the
        // password was in neither its arguments nor its environment.
        EXPECT_LE(noted(hotel.name, "seen-running").toInt(), 2) << hotel.name.toStdString();
        EXPECT_GE(noted(hotel.name, "seen-running").toInt(), 1) << hotel.name.toStdString();
        EXPECT_EQ(noted(hotel.name, "group"), "own");
        EXPECT_EQ(noted(hotel.name, "password-seen-outside-order"), "no");
    }
    EXPECT_EQ(results[5].phases.value(0).detail, "failed on purpose");
}

TEST_F(Scheduler, FailedCanaryLeavesTheOtherHotelsUntouched) {
    // With canary 1 the first hotel runs alone. Its failure skips the other two, names it in their
    // detail, and no folder is made for them.
    const QList<HotelResult> results = run({"fail-canary", "ok-a", "ok-b"}, 4, 1);
    EXPECT_EQ(results[0].state, State::Failed);
    for (int i : {1, 2}) {
        EXPECT_EQ(results[i].state, State::Skipped);
        EXPECT_TRUE(results[i].detail.contains("fail-canary"));
        EXPECT_FALSE(started(results[i].name)) << results[i].name.toStdString();
    }
}

TEST_F(Scheduler, GoodCanariesLetTheOthersRun) {
    const QList<HotelResult> results = run({"ok-c1", "ok-c2", "ok-a", "fail-b"}, 4, 2);
    EXPECT_EQ(results[2].state, State::Ok);
    EXPECT_EQ(results[3].state, State::Failed);
    // The canaries ended before any other hotel began.
    const qsizetype lastCanary = std::max(recorder_.events.indexOf("hotel ok-c1 ok"),
                                          recorder_.events.indexOf("hotel ok-c2 ok"));
    EXPECT_LT(lastCanary, recorder_.events.indexOf("began ok-a"));
    EXPECT_LT(lastCanary, recorder_.events.indexOf("began fail-b"));
}

TEST_F(Scheduler, HungHotelIsKilledWithItsWholeGroupAndOthersGoOn) {
    // A timeout of 1 second ends hang-1, whose worker never returns; ok-2 runs beside it since
    // jobs is 2.
    const QList<HotelResult> results = run({"hang-1", "ok-2"}, 2, 0, 1);
    EXPECT_EQ(results[0].state, State::TimedOut);
    ASSERT_EQ(results[0].phases.size(), 1);
    EXPECT_EQ(results[0].phases[0].state, State::TimedOut);
    // Its real time, not 0.
    EXPECT_GE(results[0].phases[0].seconds, 0.5);
    EXPECT_EQ(results[1].state, State::Ok);
    const pid_t child = noted("hang-1", "child").toInt();
    ASSERT_GT(child, 0);
    // The worker's child was in its group; killed with it, it is gone once
    // init has reaped it.
    bool gone = false;
    // Polls up to 500 times 10 ms, about 5 seconds. Signal 0 sends nothing and only checks the
    // pid, so kill fails once the process no longer exists.
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = ::kill(child, 0) != 0;
        if (!gone)
            ::usleep(10 * 1000);
    }
    EXPECT_TRUE(gone);
}

TEST_F(Scheduler, CrashedWorkerFailsItsHotelOnlyAndNamesTheSignal) {
    const QList<HotelResult> results = run({"crash-1", "ok-2"}, 1);
    EXPECT_EQ(results[0].state, State::Failed);
    EXPECT_TRUE(results[0].phases.value(0).detail.contains("signálem SIGABRT"))
        << results[0].phases.value(0).detail.toStdString();
    // Death by a signal is reported as 128 plus the signal number, as shells do.
    EXPECT_EQ(results[0].phases.value(0).exitCode, 128 + SIGABRT);
    EXPECT_EQ(results[1].state, State::Ok);
}

TEST_F(Scheduler, PendingCanaryLetsTheOthersRun) {
    const QList<HotelResult> results = run({"pending-c", "ok-a", "pending-b"}, 2, 1);
    EXPECT_EQ(results[0].state, State::Pending);
    EXPECT_EQ(results[1].state, State::Ok);
    EXPECT_EQ(results[2].state, State::Pending);
}

// Four hotels on one server, two on another: the first server's hotels one
// at a time, the other server's beside them.
TEST_F(Scheduler, NeverMoreThanTheLimitOfOneServerAtOnce) {
    // jobs 4 would allow four at once, but jobsPerServer 1 lets only one hotel per server run. A
    // seen-running of 1 for every hotel shows that no two hotels of one server overlapped.
    const QList<HotelResult> results = run(
        {"one/ok-1", "one/ok-2", "one/ok-3", "one/ok-4", "two/ok-5", "two/ok-6"}, 4, 0, 60, {}, 1);
    for (const HotelResult& hotel : results) {
        EXPECT_EQ(hotel.state, State::Ok) << hotel.name.toStdString();
        EXPECT_EQ(noted(hotel.name, "seen-running").toInt(), 1) << hotel.name.toStdString();
    }
    // The second server's hotels did not wait for the first server's four.
    EXPECT_LT(recorder_.events.indexOf("began ok-5"), recorder_.events.indexOf("began ok-2"));
}

// A server that does not answer: its hotels not yet started are skipped with
// the reason, another server's hotels run.
TEST_F(Scheduler, HotelsOfAServerThatDidNotAnswerAreSkipped) {
    // With one job and one per server, down-1 runs first and reports its server unreachable. The
    // remaining hotels of server "dead" are skipped with a detail that names the server with port
    // 3050 and the hotel that found it down, while live/ok-4 still runs.
    const QList<HotelResult> results =
        run({"dead/down-1", "dead/ok-2", "dead/ok-3", "live/ok-4"}, 1, 0, 60, {}, 1);
    EXPECT_EQ(results[0].state, State::Failed);
    for (int i : {1, 2}) {
        EXPECT_EQ(results[i].state, State::Skipped);
        EXPECT_TRUE(results[i].detail.contains("server dead/3050 neodpověděl"))
            << results[i].detail.toStdString();
        EXPECT_TRUE(results[i].detail.contains("down-1"));
        EXPECT_FALSE(started(results[i].name));
    }
    EXPECT_EQ(results[3].state, State::Ok);
}

TEST_F(Scheduler, FirstSignalGoesToTheRunningHotelsAndNoNewOneStarts) {
    // The trap- workers write "ready" after unblocking SIGTERM. The timer, owned by the scheduler
    // and checked every 20 ms, waits for both files before handing SIGTERM to onSignal.
    const QList<HotelResult> results =
        run({"trap-1", "trap-2", "ok-3", "ok-4"}, 2, 0, 60, [this](FleetScheduler& scheduler) {
            auto* poll = new QTimer(&scheduler);
            QObject::connect(poll, &QTimer::timeout, [this, &scheduler, poll] {
                if (QFile::exists(QDir(dir_.filePath("trap-1")).filePath("ready")) &&
                    QFile::exists(QDir(dir_.filePath("trap-2")).filePath("ready"))) {
                    poll->stop();
                    scheduler.onSignal(SIGTERM);
                }
            });
            poll->start(20);
        });
    // Both running hotels end interrupted, and ok-3 and ok-4 are never started although job slots
    // become free.
    EXPECT_EQ(results[0].state, State::Interrupted);
    EXPECT_EQ(results[1].state, State::Interrupted);
    for (int i : {2, 3}) {
        EXPECT_EQ(results[i].state, State::Skipped);
        EXPECT_FALSE(started(results[i].name));
    }
}

TEST_F(Scheduler, SecondSignalEndsTheRunningHotelsAtOnce) {
    // SIGURG is ignored by default: the hung worker outlives the first one,
    // as a worker in a frozen statement outlives a first SIGTERM.
    const QList<HotelResult> results =
        run({"hang-1", "ok-2"}, 1, 0, 60, [this](FleetScheduler& scheduler) {
            auto* poll = new QTimer(&scheduler);
            QObject::connect(poll, &QTimer::timeout, [this, &scheduler, poll] {
                // The child note means the hang- worker has forked and is waiting. The first
                // SIGURG goes then and the second 100 ms later, and ok-2, still waiting behind
                // jobs 1, is skipped.
                if (QFile::exists(QDir(dir_.filePath("hang-1")).filePath("child"))) {
                    poll->stop();
                    scheduler.onSignal(SIGURG);
                    QTimer::singleShot(100, &scheduler,
                                       [&scheduler] { scheduler.onSignal(SIGURG); });
                }
            });
            poll->start(20);
        });
    EXPECT_EQ(results[0].state, State::Interrupted);
    EXPECT_TRUE(results[0].phases.value(0).detail.contains("druhým signálem"));
    EXPECT_EQ(results[1].state, State::Skipped);
}

TEST(SchedulerStart, WorkerThatCannotStartFailsItsHotelAndTheRunEnds) {
    QTemporaryDir dir;
    Recorder recorder;
    QList<InventoryHotel> hotels{{"a", "srv:a", {}, {}, {}, 1}, {"b", "srv:b", {}, {}, {}, 3}};
    QList<HotelResult> results(2);
    results[0].name = "a";
    results[1].name = "b";
    results[0].toRun = results[1].toRun = {Fleet::Phase::Update};
    FleetScheduler scheduler(
        {Fleet::Command::Update, 1, 1, 0, 60, dir.path(), dir.filePath("no-such-worker"), {}},
        recorder);
    // run returns although no worker process could start from the missing path; each hotel gets
    // one failed phase record.
    scheduler.run(hotels, results, {0, 1});
    for (const HotelResult& hotel : results) {
        EXPECT_EQ(hotel.state, State::Failed) << hotel.name.toStdString();
        EXPECT_EQ(hotel.phases.size(), 1);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

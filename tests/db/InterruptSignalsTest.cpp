// SIGINT, SIGTERM and SIGHUP reach the program's own watcher, not the
// Firebird client's handlers (which would shut every attachment down): real
// signals sent to this process, with the client library loaded and attached.
// As in the program, the watcher is installed first thing in main, before
// any thread exists. Built twice: with the window's handlers, where a first
// signal only asks to close, and with FIRST_SIGNAL_STOPS_THE_RUN, the
// unattended run's, where a wait begun after it ends the program too.

#include "TestDatabase.h"

#include "TestSignals.h"
#include "process/RunInterrupt.h"
#include "process/SignalWatcher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace {

#ifdef FIRST_SIGNAL_STOPS_THE_RUN
constexpr bool FirstSignalStopsTheRun = true;
#else
constexpr bool FirstSignalStopsTheRun = false;
#endif

struct Received {
    std::mutex mutex;
    std::condition_variable changed;
    int signal = 0;
};

Received& received() {
    static Received r;
    return r;
}

RunInterrupt::Handlers handlers() {
    return {
        FirstSignalStopsTheRun,
        [](int signal) {
            std::lock_guard lock(received().mutex);
            received().signal = signal;
            received().changed.notify_all();
        },
        [](int signal, InterruptPoint where) {
            std::fprintf(stderr, "ending on %s %s\n", signalName(signal),
                         where == InterruptPoint::WhileWaiting ? "while waiting" : "second signal");
        },
    };
}

int waitForSignal() {
    std::unique_lock lock(received().mutex);
    received().changed.wait_for(lock, std::chrono::seconds(30),
                                [] { return received().signal != 0; });
    return received().signal;
}

// The watched signals blocked in every thread of this process but the
// watcher, which takes them with sigwait().
bool blockedInEveryThread(QString* which) {
    const unsigned long long watched =
        (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1)) | (1ull << (SIGHUP - 1));
    const QStringList tasks =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        QFile name(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == SignalWatcher::ThreadName)
            continue;
        QFile status(QStringLiteral("/proc/self/task/%1/status").arg(task));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (!line.startsWith("SigBlk:"))
                continue;
            const unsigned long long blocked = line.mid(7).trimmed().toULongLong(nullptr, 16);
            if ((blocked & watched) != watched) {
                *which = task;
                return false;
            }
        }
    }
    return true;
}

// Each test's signals go to an interrupt of its own: the first signal of a
// test is a first one.
class InterruptSignalsTest : public DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        {
            std::lock_guard lock(received().mutex);
            received().signal = 0;
        }
        TestSignals::handTo(&interrupt_);
    }
    void TearDown() override { TestSignals::handTo(nullptr); }

    RunInterrupt interrupt_{handlers()};
};

TEST_F(InterruptSignalsTest, SignalReachesTheWatcherAndTheAttachmentLivesOn) {
    // The client library installs its own SIGINT and SIGTERM handlers when
    // it is first used: attach, and start a thread of the library's kind
    // later, as Firebird and Qt do.
    ASSERT_TRUE(runner_->execute("create table T (ID integer)"));
    std::thread later([] { ::usleep(1000); });
    later.join();
    QString thread;
    EXPECT_TRUE(blockedInEveryThread(&thread)) << "not blocked in thread " << thread.toStdString();

    ::kill(::getpid(), SIGTERM);
    EXPECT_EQ(waitForSignal(), SIGTERM);
    // Had the library's handler run, the attachment would be shut down now.
    EXPECT_TRUE(runner_->execute("insert into T (ID) values (1)"));
    EXPECT_EQ(runner_->selectValue("select count(*) from T"), "1");
    EXPECT_EQ(runner_->failedStatements(), 0) << log().join('\n').toStdString();
}

using InterruptSignalsDeathTest = InterruptSignalsTest;

TEST_F(InterruptSignalsDeathTest, SecondSignalEndsTheProgramAtOnceWithItsExitCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::kill(::getpid(), SIGINT);
            waitForSignal();
            ::kill(::getpid(), SIGHUP);
            for (;;)
                ::pause();
        },
        ::testing::ExitedWithCode(128 + SIGHUP), "ending on SIGHUP second signal");
}

TEST_F(InterruptSignalsDeathTest, FirstSignalWhileWaitingEndsTheProgramAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const InterruptibleWait waiting(&interrupt_);
            ::kill(::getpid(), SIGINT);
            for (;;)
                ::pause();
        },
        ::testing::ExitedWithCode(128 + SIGINT), "ending on SIGINT while waiting");
}

// The signal came while the program was getting ready to wait (attaching,
// taking the hold) but before the wait began.
void firstSignalThenAWait(RunInterrupt& interrupt) {
    ::kill(::getpid(), SIGTERM);
    waitForSignal();
    const InterruptibleWait waiting(&interrupt);
}

#ifdef FIRST_SIGNAL_STOPS_THE_RUN
TEST_F(InterruptSignalsDeathTest, AWaitBegunAfterTheFirstSignalEndsTheProgramAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            firstSignalThenAWait(interrupt_);
            std::fprintf(stderr, "the wait began\n");
            std::exit(0);
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "ending on SIGTERM while waiting");
}
#else
// In the window a first signal is a close request, carried out when the run
// in progress ends; attaching again on the way is no reason to end at once.
TEST_F(InterruptSignalsTest, AWaitBegunAfterTheFirstSignalGoesOnInTheWindow) {
    firstSignalThenAWait(interrupt_);
    EXPECT_EQ(received().signal, SIGTERM);
}
#endif

} // namespace

int main(int argc, char** argv) {
    TestSignals::install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// What a run's caller learns from the statement runner: how many statements
// failed, and that an interrupt stops the run before the next statement.

#include "TestDatabase.h"

#include "process/RunInterrupt.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Seeds T with row 1 through execOutside, so the runner's own failure count starts at zero in
// every test.
class RunnerOutcome : public DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        execOutside("create table T (ID integer not null primary key, NAME varchar(20))");
        execOutside("insert into T (ID, NAME) values (1, 'one')");
    }
};

TEST_F(RunnerOutcome, EveryRefusedStatementIsCountedAndNothingElse) {
    struct Case {
        const char* sql;
        bool select;
        int failedAfter;
    };
    // failedAfter is the running total after each statement. An update matching no row and a
    // select returning no row add nothing, while an unknown table in an update or a select, a
    // duplicate primary key, and unparseable text each add one, ending at 4.
    const Case cases[] = {
        {"update T set NAME = 'uno' where ID = 1", false, 0},
        {"update T set NAME = 'x' where ID = 99", false, 0},
        {"select NAME from T where ID = 99", true, 0},
        {"update NoSuchTable set A = 1", false, 1},
        {"select count(*) from NoSuchTable", true, 2},
        {"insert into T (ID) values (1)", false, 3}, // primary key
        {"this is no SQL", false, 4},
        {"select ID from T", true, 4},
    };
    // SCOPED_TRACE names the statement in any failure message, since every case shares one
    // EXPECT_EQ.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        if (c.select)
            runner_->selectValue(QString::fromLatin1(c.sql));
        else
            runner_->execute(QString::fromLatin1(c.sql));
        EXPECT_EQ(runner_->failedStatements(), c.failedAfter);
    }
}

TEST_F(RunnerOutcome, StatementsThatCannotReachTheDatabaseAreCounted) {
    // Switching db_ to a file that does not exist makes both calls fail before any statement runs,
    // and each still adds one to the count.
    db_.setSettings(localDatabase(dir_.filePath("missing.fdb")));
    runner_->execute("update T set NAME = 'a'");
    runner_->selectValue("select NAME from T");
    EXPECT_EQ(runner_->failedStatements(), 2);
}

// The interrupt is attached to db_, so the runner is expected to check it before each statement
// and throw RunInterrupted instead of sending.
TEST_F(RunnerOutcome, InterruptStopsBeforeTheNextStatementWhichIsNeitherLoggedNorSent) {
    ASSERT_TRUE(runner_->execute("update T set NAME = 'before' where ID = 1"));
    const QStringList logged = log();

    RunInterrupt interrupt;
    db_.setRunInterrupt(&interrupt);
    interrupt.request(SIGTERM);
    interrupt.request(SIGINT); // the first request is the one reported
    try {
        runner_->execute("update T set NAME = 'after' where ID = 1");
        FAIL() << "the interrupted run must not go on";
    } catch (const RunInterrupted& e) {
        EXPECT_EQ(e.signal(), SIGTERM);
    }
    // A pending interrupt keeps refusing: selectValue throws as well, not only the first statement
    // after the request.
    EXPECT_THROW(runner_->selectValue("select NAME from T"), RunInterrupted);

    // Neither refused statement adds a log line or a failure, and the row keeps the value written
    // before the interrupt.
    EXPECT_EQ(log(), logged);
    EXPECT_EQ(runner_->failedStatements(), 0);
    EXPECT_EQ(interrupt.requestedSignal(), SIGTERM);
    // signalName turns the recorded number back into the text shown to the caller.
    EXPECT_STREQ(signalName(interrupt.requestedSignal()), "SIGTERM");
    db_.setRunInterrupt(nullptr);
    EXPECT_EQ(valueOutside("select NAME from T where ID = 1"), "before");
}

} // namespace

/*
 * Tests StatementRunner's contract through its log and its results. Each statement is logged
 * before it is sent and committed on its own. Engine errors are logged with their code, SQLCODE
 * and server text, and are turned into false or std::nullopt. selectValue renders the first column
 * of the first row as text. Rows are read back through valueOutside to show commits are visible on
 * another connection. The gate test shows that a StatementGate is asked before anything is logged,
 * and that the type of exception it throws decides whether the run stops or records a failed
 * statement.
 */
#include "TestDatabase.h"

#include "db/EngineError.h"
#include "db/FbApi.h"
#include "db/Statement.h"
#include "db/StatementGate.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <stdexcept>

namespace {

class Runner : public DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // T's columns cover the types the value-formatting cases read: varchar, padded char, two
        // numerics of different precision, and a date.
        ASSERT_TRUE(
            runner_->execute("create table T (ID integer not null primary key, NAME varchar(20), "
                             "C char(5), AMOUNT numeric(12,2), SMALLAMOUNT numeric(4,2), D date)"));
    }
};

TEST_F(Runner, UpdateIsLoggedBeforeItIsSentAndCommittedAtOnce) {
    // Double-quoted literals are strings because the connection runs in dialect 1, which the
    // AMOUNT case below also relies on.
    ASSERT_TRUE(runner_->execute("insert into T (ID, NAME) values (1, \"one\")"));
    EXPECT_TRUE(runner_->execute("update T set NAME = \"uno\" where ID = 1"));
    // Another connection sees it: the statement was committed on its own.
    EXPECT_EQ(valueOutside("select NAME from T where ID = 1"), "uno");
    // mid(1) drops the single earlier line, left by SetUp's create statement. Each entry is the
    // fixed-width tag followed by the SQL exactly as given.
    EXPECT_EQ(log().mid(1),
              QStringList({"EXEC SQL       | insert into T (ID, NAME) values (1, \"one\")",
                           "EXEC SQL       | update T set NAME = \"uno\" where ID = 1"}));
}

TEST_F(Runner, UpdateMatchingNoRowsSucceedsWithOnlyItsLine) {
    const int before = log().size();
    // Matching no rows is not an error: the call returns true and no line follows the statement's
    // own.
    EXPECT_TRUE(runner_->execute("update T set NAME = \"x\" where ID = 99"));
    EXPECT_EQ(log().mid(before),
              QStringList({"EXEC SQL       | update T set NAME = \"x\" where ID = 99"}));
}

TEST_F(Runner, EngineErrorIsLoggedWithCodeSqlcodeAndServerTextAndSwallowed) {
    EXPECT_FALSE(runner_->execute("update MISSING set A = 1"));
    const QStringList lines = log();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[lines.size() - 2], "EXEC SQL       | update MISSING set A = 1");
    const QString error = lines.last();
    EXPECT_TRUE(error.startsWith("ENGINE ERROR   | ")) << error.toStdString();
    // mid(17) skips the tag "ENGINE ERROR   | ", which is 12 letters, 3 spaces, a bar and a space.
    // That leaves "code sqlcode text", split on spaces.
    const QStringList parts = error.mid(17).split(' ');
    ASSERT_GE(parts.size(), 3);
    EXPECT_EQ(parts[0], "249"); // dsql_error, facility 0, number 249
    EXPECT_EQ(parts[1], "-204");
    EXPECT_TRUE(error.contains("Table unknown")) << error.toStdString();
    EXPECT_TRUE(error.contains("MISSING")) << error.toStdString();
    // The runner goes on: the next statement works.
    EXPECT_TRUE(runner_->execute("insert into T (ID) values (5)"));
}

TEST_F(Runner, ConstraintViolationLeavesEarlierStatementsInForce) {
    ASSERT_TRUE(runner_->execute("insert into T (ID) values (1)"));
    // The failed duplicate must not undo the first insert, so the count stays 1. The error line is
    // second from last because the select that follows logs its own line after it.
    EXPECT_FALSE(runner_->execute("insert into T (ID) values (1)"));
    EXPECT_EQ(runner_->selectValue("select count(*) from T"), "1");
    const QStringList lines = log();
    EXPECT_TRUE(
        lines.at(lines.size() - 2).startsWith("ENGINE ERROR   | 345 -803 violation of PRIMARY"))
        << lines.join('\n').toStdString();
}

TEST_F(Runner, SelectedValueGivesFirstFieldOfFirstRowAsText) {
    runner_->execute("insert into T (ID, NAME, C, AMOUNT, SMALLAMOUNT, D) values "
                     "(1, \"Novák\", \"ab\", 1000.5, -0.05, \"31.12.2012\")");
    runner_->execute("insert into T (ID) values (2)");
    struct Case {
        const char* sql;
        QString expected;
    };
    // The cases show how values become text. CHAR padding is dropped and numerics lose trailing
    // zeros. A row of several columns gives its first column. Null, no row, and max over no rows
    // all give an empty string rather than no value, while count over no rows still gives 0.
    const Case cases[] = {
        {"select NAME from T where ID = 1", QStringLiteral("Novák")},
        {"select C from T where ID = 1", "ab"},          // CHAR padding dropped
        {"select AMOUNT from T where ID = 1", "1000.5"}, // double in dialect 1
        {"select SMALLAMOUNT from T where ID = 1", "-0.05"},
        {"select ID, NAME from T order by ID desc", "2"},
        {"select NAME from T where ID = 2", ""},  // null
        {"select NAME from T where ID = 99", ""}, // no row
        {"select count(*) Pocet from T where ID = 99", "0"},
        {"select count(*) from T", "2"},
        {"select cast(\"0042\" as varchar(10)) from rdb$database", "0042"},
        {"select Max(ID) from T where ID > 5", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runner_->selectValue(c.sql), c.expected) << c.sql;
}

TEST_F(Runner, SelectedValueOfDateFollowsTheRegionalFormat) {
    runner_->execute("insert into T (ID, D) values (1, \"31.12.2012\")");
    runner_->execute("insert into T (ID, D) values (2, \"31.12.2012 13:14:15\")");
    const QLocale locale = QLocale::system();
    // The expected text is built with the same RunLog::timeStamp and system locale, so the test
    // holds under any locale. A date-only value shows as midnight, and in dialect 1 DATE keeps the
    // time of the second row.
    EXPECT_EQ(runner_->selectValue("select D from T where ID = 1"),
              RunLog::timeStamp(QDateTime(QDate(2012, 12, 31), QTime(0, 0)), locale));
    EXPECT_EQ(runner_->selectValue("select D from T where ID = 2"),
              RunLog::timeStamp(QDateTime(QDate(2012, 12, 31), QTime(13, 14, 15)), locale));
}

TEST_F(Runner, RefusedSelectGivesNoValueAndAnErrorLine) {
    // A refused select gives std::nullopt, which the empty-string results above are not.
    EXPECT_EQ(runner_->selectValue("select X from MISSING"), std::nullopt);
    const QStringList lines = log();
    EXPECT_EQ(lines[lines.size() - 2], "SELECT SQL     | select X from MISSING");
    EXPECT_TRUE(lines.last().startsWith("ENGINE ERROR   | 249 -204 "))
        << lines.last().toStdString();
}

TEST_F(Runner, SelectedValueFromAnUpdatingProcedureCommitsItsWork) {
    ASSERT_TRUE(runner_->execute("CREATE or ALTER PROCEDURE ADDROW (IID integer)\r\n"
                                 "RETURNS (ORESULT integer)\r\nAS\r\nBEGIN\r\n"
                                 "  insert into T (ID, NAME) values (:IID, \"proc\");\r\n"
                                 "  ORESULT = :IID * 2;\r\n  SUSPEND;\r\nEND"));
    // The procedure inserts a row and returns twice its argument, so 21 gives 42. valueOutside
    // then proves selectValue committed the insert.
    EXPECT_EQ(runner_->selectValue("select * from ADDROW(21)"), "42");
    EXPECT_EQ(valueOutside("select NAME from T where ID = 21"), "proc");
}

TEST_F(Runner, ScriptWithColonVariablesReachesTheServerUnchanged) {
    const QString script = "CREATE or ALTER PROCEDURE SETNAME (IID integer, INAME varchar(20))\r\n"
                           "AS\r\n"
                           "declare variable AVar varchar(20);\r\n"
                           "BEGIN\r\n"
                           "  AVar = :INAME || \"!\";\r\n"
                           "  update T set NAME = :AVar where ID = :IID;\r\n"
                           "END";
    ASSERT_TRUE(runner_->execute(script));
    QFile logFile(logPath());
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    // Reading the raw log file shows the script was written verbatim, CRLF line breaks included,
    // after a prefix ending in " | " and followed by CRLF. The colon variables such as :INAME
    // reach the server untouched, as the later call proves by producing "ok!".
    EXPECT_TRUE(logFile.readAll().endsWith(" | EXEC SQL       | " + script.toUtf8() + "\r\n"));
    runner_->execute("insert into T (ID) values (7)");
    EXPECT_TRUE(runner_->execute("execute procedure SETNAME(7, \"ok\")"));
    EXPECT_EQ(runner_->selectValue("select NAME from T where ID = 7"), "ok!");
}

TEST_F(Runner, QuestionMarkInsideTextIsNotAParameter) {
    // The question mark sits inside a literal, so it must not be taken as a placeholder.
    EXPECT_TRUE(runner_->execute("insert into T (ID, NAME) values (3, \"why?\")"));
    EXPECT_EQ(runner_->selectValue("select NAME from T where ID = 3"), "why?");
}

// A second Database opened on the same file holds an uncommitted update on row 1. With a
// one-second lock timeout, the runner's update must fail with an error mentioning a lock, and it
// must succeed once the holder rolls back.
TEST_F(Runner, RowHeldByAnotherTransactionFailsWithinTheLockTimeout) {
    runner_->execute("insert into T (ID, NAME) values (1, \"a\")");
    Database other;
    other.setSettings(localDatabase(dbPath()));
    other.open();
    fb::Transaction holder = other.startStatementTransaction();
    fb::Statement(other.attachment(), holder.get(), "update T set NAME = \"held\" where ID = 1")
        .execute();

    db_.setLockTimeoutSeconds(1);
    EXPECT_FALSE(runner_->execute("update T set NAME = \"b\" where ID = 1"));
    EXPECT_TRUE(log().last().contains("lock")) << log().last().toStdString();
    holder.rollbackQuietly();
    EXPECT_TRUE(runner_->execute("update T set NAME = \"b\" where ID = 1"));
}

// A gate that refuses by throwing what it is given, and counts how often it
// was asked.
class RefusingGate : public StatementGate {
  public:
    // When refuse is empty the gate only counts; otherwise the callable runs and may throw.
    std::function<void()> refuse;
    int asked = 0;
    void beforeSending(const Database&) override {
        ++asked;
        if (refuse)
            refuse();
    }
};

struct StopTheRun : std::runtime_error {
    StopTheRun() : std::runtime_error("stop") {}
};

// The gate speaks before a statement is logged: a refusal that stops the run
// leaves no line of the statement it was never sent; a refusal with an engine
// error is that statement's error, logged after its line, and the run goes on.
TEST_F(Runner, GateRefusalLeavesNoLineOfAStatementThatWasNotSent) {
    RefusingGate gate;
    // A runner of its own is built with the gate, so beforeSending is called for each statement it
    // handles.
    StatementRunner runner(db_, *runLog_, &gate);
    const int before = log().size();
    // An exception that is not an engine error passes straight through both calls, leaving no log
    // line and no counted failure.
    gate.refuse = [] { throw StopTheRun(); };
    EXPECT_THROW(runner.execute("insert into T (ID) values (1)"), StopTheRun);
    EXPECT_THROW(runner.selectValue("select count(*) from T"), StopTheRun);
    EXPECT_EQ(log().mid(before), QStringList());
    EXPECT_EQ(runner.failedStatements(), 0);

    // An EngineError from the gate is handled like a server error. The statement's line is logged,
    // then the error line, and the call reports failure. Two refusals give four lines and a count
    // of 2.
    gate.refuse = [] { throw EngineError(101, -923, QStringLiteral("hold not reachable")); };
    EXPECT_FALSE(runner.execute("insert into T (ID) values (2)"));
    EXPECT_EQ(runner.selectValue("select count(*) from T"), std::nullopt);
    const QStringList lines = log().mid(before);
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "EXEC SQL       | insert into T (ID) values (2)");
    EXPECT_TRUE(lines[1].startsWith("ENGINE ERROR   | 101 -923 hold not reachable"))
        << lines[1].toStdString();
    EXPECT_EQ(lines[2], "SELECT SQL     | select count(*) from T");
    EXPECT_TRUE(lines[3].startsWith("ENGINE ERROR   | ")) << lines[3].toStdString();
    EXPECT_EQ(runner.failedStatements(), 2);

    gate.refuse = {};
    EXPECT_TRUE(runner.execute("insert into T (ID) values (3)"));
    // Only ID 3 exists, so neither refused insert reached the database. asked is 5 because each of
    // the five calls asked the gate, refused or not.
    EXPECT_EQ(valueOutside("select list(ID) from T"), "3");
    EXPECT_EQ(gate.asked, 5);
}

} // namespace

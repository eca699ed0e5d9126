/*
 * Exercises QueryCursor against the three-row table G that the fixture builds. The tests cover
 * walking rows by column name, reopening, empty results, and errors raised on open or on field
 * lookup. The last test checks how ReadOnlyQueries turns timestamp columns into FieldValue
 * entries. Every test relies on DatabaseTest for db_, runner_ and valueOutside, and on SetUp
 * having created G only when the base fixture is usable.
 */
#include "db/QueryCursor.h"
#include "db/EngineError.h"
#include "db/FieldText.h"
#include "db/ReadOnlyQueries.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// Seeds rows whose CisloSkupiny and N are both 10, 20 and 30, so N sums to 60 before any test
// changes it.
class Cursor : public DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // Returning instead of asserting keeps a skipped base setup skipped rather than failing on
        // the create statement.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(runner_->execute("create table G (CisloSkupiny integer, N integer)"));
        for (int i = 1; i <= 3; ++i)
            ASSERT_TRUE(runner_->execute(QString("insert into G values (%1, %1)").arg(i * 10)));
    }
};

// Each pass bumps N for one group through runner_ while the cursor is still open. Three increments
// turn 60 into 63, and the cursor must still yield all three groups in order.
TEST_F(Cursor, WalksRowsByColumnNameWhileTheRunnerCommitsBesideIt) {
    QueryCursor q(db_, "select distinct CisloSkupiny from G order by 1");
    q.open();
    QStringList seen;
    while (!q.eof()) {
        const QString group = q.fieldByName("CisloSkupiny");
        seen << group;
        EXPECT_TRUE(runner_->execute("update G set N = N + 1 where CisloSkupiny = " + group));
        q.next();
    }
    q.close();
    EXPECT_EQ(seen, QStringList({"10", "20", "30"}));
    EXPECT_EQ(valueOutside("select sum(N) from G"), "63");
}

// A second open() on an open cursor is expected to leave the current row at 20. Only close() and
// then open() rewinds to 10. The differently cased names check that fieldByName ignores case.
TEST_F(Cursor, OpeningAnOpenQueryKeepsItsPosition) {
    QueryCursor q(db_, "select CisloSkupiny from G order by 1");
    q.open();
    q.next();
    q.open();
    EXPECT_EQ(q.fieldByName("CISLOSKUPINY"), "20");
    q.close();
    q.open();
    EXPECT_EQ(q.fieldByName("cisloskupiny"), "10");
}

// isOpen() and eof() are independent: a query with no rows is open and already at its end.
TEST_F(Cursor, EmptyResultIsAtEofAtOnce) {
    QueryCursor q(db_, "select CisloSkupiny from G where 1 = 0");
    q.open();
    EXPECT_TRUE(q.isOpen());
    EXPECT_TRUE(q.eof());
    q.close();
    EXPECT_FALSE(q.isOpen());
}

// The engine's EngineError must propagate from open() unchanged, with the cursor not counted as
// open afterwards.
TEST_F(Cursor, EngineErrorOnOpenReachesTheCallerAndLeavesItClosed) {
    QueryCursor q(db_, "select CisloSkupiny from MISSING");
    EXPECT_THROW(q.open(), EngineError);
    EXPECT_FALSE(q.isOpen());
}

// A wrong column name is reported as a std::runtime_error, not as an engine error.
TEST_F(Cursor, UnknownColumnIsAnErrorOfItsOwn) {
    QueryCursor q(db_, "select CisloSkupiny from G");
    q.open();
    EXPECT_THROW(q.fieldByName("Nope"), std::runtime_error);
}

// Pointing the closed db_ at a file in the test folder that was never created makes the attach
// fail, which open() must surface as EngineError.
TEST_F(Cursor, UnreachableDatabaseFailsTheOpen) {
    db_.close();
    db_.setSettings(localDatabase(dir_.filePath("missing.fdb")));
    QueryCursor q(db_, "select 1 from rdb$database");
    EXPECT_THROW(q.open(), EngineError);
}

} // namespace

namespace {

// A timestamp comes as the time it is, whatever the locale the test runs
// under: 2012 stays 2012, null is none, and other fields carry no time;
// their text is as before.
TEST_F(Cursor, TimestampsAreReadAsTimesNotAsRegionalText) {
    ReadOnlyQueries queries(db_);
    const QList<QList<FieldValue>> rows = queries.values(QStringLiteral(
        "select cast('2012-12-31 22:05:01' as timestamp), cast(null as timestamp), 'text', 42 "
        "from RDB$DATABASE"));
    ASSERT_EQ(rows.size(), 1);
    ASSERT_EQ(rows[0].size(), 4);
    // The value is compared as a QDateTime, and its text is ISO 8601 with a T separator rather
    // than locale-formatted.
    EXPECT_EQ(rows[0][0].timestamp, QDateTime(QDate(2012, 12, 31), QTime(22, 5, 1)));
    EXPECT_EQ(rows[0][0].text, QStringLiteral("2012-12-31T22:05:01"));
    // A null timestamp leaves both the optional empty and the text a null QString.
    EXPECT_FALSE(rows[0][1].timestamp.has_value());
    EXPECT_TRUE(rows[0][1].text.isNull());
    EXPECT_FALSE(rows[0][2].timestamp.has_value());
    EXPECT_EQ(rows[0][2].text, QStringLiteral("text"));
    EXPECT_FALSE(rows[0][3].timestamp.has_value());
    EXPECT_EQ(rows[0][3].text, QStringLiteral("42"));
}

} // namespace

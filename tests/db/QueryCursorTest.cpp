#include "db/QueryCursor.h"
#include "db/EngineError.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace {

class Cursor : public DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(runner_->execute("create table G (CisloSkupiny integer, N integer)"));
        for (int i = 1; i <= 3; ++i)
            ASSERT_TRUE(runner_->execute(QString("insert into G values (%1, %1)").arg(i * 10)));
    }
};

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

TEST_F(Cursor, EmptyResultIsAtEofAtOnce) {
    QueryCursor q(db_, "select CisloSkupiny from G where 1 = 0");
    q.open();
    EXPECT_TRUE(q.isOpen());
    EXPECT_TRUE(q.eof());
    q.close();
    EXPECT_FALSE(q.isOpen());
}

TEST_F(Cursor, EngineErrorOnOpenReachesTheCallerAndLeavesItClosed) {
    QueryCursor q(db_, "select CisloSkupiny from MISSING");
    EXPECT_THROW(q.open(), EngineError);
    EXPECT_FALSE(q.isOpen());
}

TEST_F(Cursor, UnknownColumnIsAnErrorOfItsOwn) {
    QueryCursor q(db_, "select CisloSkupiny from G");
    q.open();
    EXPECT_THROW(q.fieldByName("Nope"), std::runtime_error);
}

TEST_F(Cursor, UnreachableDatabaseFailsTheOpen) {
    db_.close();
    db_.setSettings(localDatabase(dir_.filePath("missing.fdb")));
    QueryCursor q(db_, "select 1 from rdb$database");
    EXPECT_THROW(q.open(), EngineError);
}

} // namespace

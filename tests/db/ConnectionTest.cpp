/*
 * Checks Database through the DatabaseTest fixture's db_, runner_, dir_, dbPath() and log(). The
 * tests cover the SQL dialect of a connection, a failed attach becoming an engine error logged for
 * each statement until the file appears, the alias kept beside a resolved connection string, and
 * an attach error naming its target.
 */
#include "TestDatabase.h"

#include "db/EngineError.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

class Connection : public DatabaseTest {};

TEST_F(Connection, OpensInDialectOne) {
    db_.open();
    ASSERT_TRUE(db_.connected());
    // Double quotes delimit text in the first dialect.
    EXPECT_EQ(runner_->selectValue("select \"text\" from rdb$database"), "text");
    EXPECT_EQ(runner_->selectValue("select MON$SQL_DIALECT from MON$DATABASE"), "1");
    // Subtracting two dates gives a number of days: 31.12.2012 to 1.1.2013 is 1. The
    // day.month.year literals are also accepted by the cast.
    EXPECT_EQ(
        runner_->selectValue("select cast(\"1.1.2013\" as date) - cast(\"31.12.2012\" as date) "
                             "from rdb$database"),
        "1");
}

TEST_F(Connection, FailedAttachIsAnEngineErrorForEveryStatementUntilItWorks) {
    const QString later = dir_.filePath("later.fdb");
    db_.setSettings(localDatabase(later));
    EXPECT_THROW(db_.open(), EngineError);
    EXPECT_FALSE(db_.connected());

    // Without a connection, each statement logs itself and then an engine error naming the file.
    // execute returns false and selectValue gives no value, which makes four log lines in all.
    EXPECT_FALSE(runner_->execute("update A set B = 1"));
    EXPECT_EQ(runner_->selectValue("select 1 from rdb$database"), std::nullopt);
    const QStringList lines = log();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "EXEC SQL       | update A set B = 1");
    EXPECT_TRUE(lines[1].startsWith("ENGINE ERROR   | ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(later)) << lines[1].toStdString();
    EXPECT_EQ(lines[2], "SELECT SQL     | select 1 from rdb$database");
    EXPECT_TRUE(lines[3].startsWith("ENGINE ERROR   | "));

    // Once the database is there, the next statement attaches by itself.
    ASSERT_TRUE(QFile::copy(dbPath(), later));
    EXPECT_EQ(runner_->selectValue("select 1 from rdb$database"), "1");
    EXPECT_TRUE(db_.connected());
}

TEST_F(Connection, TheResolvedConnectionStringSelectsTheFile) {
    // The second argument is the resolved connection string used for the attach, while the
    // settings keep the alias.
    db_.setSettings(localDatabase("HOTEL"), dbPath());
    EXPECT_EQ(db_.settings().alias, "HOTEL");
    EXPECT_EQ(db_.connectionString(), dbPath());
    EXPECT_NO_THROW(db_.open());
}

TEST_F(Connection, ErrorMessageOfAFailedAttachNamesTheTarget) {
    db_.setSettings(localDatabase("/nonexistent/dir/hotel.fdb"));
    try {
        db_.open();
        FAIL() << "attach should fail";
    } catch (const EngineError& e) {
        // Both the engine code and the native code are filled in from the failed attach.
        EXPECT_NE(e.engineCode(), 0);
        EXPECT_NE(e.nativeCode(), 0);
        EXPECT_TRUE(e.message().contains("/nonexistent/dir/hotel.fdb"))
            << e.message().toStdString();
    }
}

} // namespace

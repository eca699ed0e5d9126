// The check program's queries: one snapshot that nothing written after it
// began can change, values as text with ISO timestamps, and no writing.

#include "TestDatabase.h"

#include "db/EngineError.h"
#include "db/ReadOnlyQueries.h"

#include <gtest/gtest.h>

namespace {

// Every test here runs on the sample hotel's content, so fbs_vat already holds rows before
// anything is inserted.
class Queries : public DatabaseTest {
  protected:
    Queries() : DatabaseTest(Content::SampleHotel) {}
};

TEST_F(Queries, SeeTheDatabaseAsItWasWhenTheyBegan) {
    // One ReadOnlyQueries object answers all three queries below, so they show whether its view
    // moves once it has begun.
    ReadOnlyQueries queries(db_);
    const std::int64_t before = queries.number(QStringLiteral("select count(*) from fbs_vat"));
    execOutside(QStringLiteral("insert into fbs_vat (id_vat, vat_rate, name) values (99, 10, "
                               "'Pozdější')"));
    EXPECT_EQ(valueOutside(QStringLiteral("select count(*) from fbs_vat")),
              QString::number(before + 1));
    // The same object still counts `before` after execOutside committed one more row, as
    // valueOutside shows with before + 1; its first query fixed what it sees.
    EXPECT_EQ(queries.number(QStringLiteral("select count(*) from fbs_vat")), before);
    // The row inserted outside is not found either; a query that finds no row gives an empty
    // QString here.
    EXPECT_EQ(queries.value(QStringLiteral("select name from fbs_vat where id_vat = 99")),
              QString());
}

TEST_F(Queries, GiveNullsAsNullAndTimestampsInIsoForm) {
    ReadOnlyQueries queries(db_);
    const QList<QStringList> rows = queries.rows(QStringLiteral(
        "select cast('2012-12-31 18:05:00' as timestamp), null, 7 from rdb$database"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0],
              QStringList({QStringLiteral("2012-12-31T18:05:00"), QString(), QStringLiteral("7")}));
    // The null column is a null QString, not only an empty one, so a caller can tell SQL NULL
    // apart from ''.
    EXPECT_TRUE(rows[0][1].isNull());
}

TEST_F(Queries, CannotWrite) {
    ReadOnlyQueries queries(db_);
    // The update fails with EngineError; the count taken outside after the test's connection
    // closes confirms that no row got rate 1.
    EXPECT_THROW(queries.rows(QStringLiteral("update fbs_vat set vat_rate = 1")), EngineError);
    db_.close();
    EXPECT_EQ(valueOutside(QStringLiteral("select count(*) from fbs_vat where vat_rate = 1")),
              QStringLiteral("0"));
}

} // namespace

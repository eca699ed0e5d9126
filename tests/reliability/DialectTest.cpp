// A hotel database switched to SQL dialect 3 is refused at attach time: the
// connection counts as failed, every statement of every procedure is logged
// with that error and never sent, and not a row or an object changes.

#include "RunSupport.h"
#include "TableSnapshot.h"
#include "TestDatabase.h"
#include "db/QueryCursor.h"
#include "update/StayingGuests.h"
#include "update/UpdateSession.h"

#include "db/EngineError.h"

#include <gtest/gtest.h>

namespace {

// Names and source texts of the procedures and triggers, and the names of
// the tables: what step 6 or the tool's own bookkeeping would add or change.
QStringList serverObjects(Database& db) {
    QStringList out;
    const char* queries[] = {
        "select 'procedure ' || trim(RDB$PROCEDURE_NAME) N, RDB$PROCEDURE_SOURCE S from "
        "RDB$PROCEDURES order by 1",
        "select 'trigger ' || trim(RDB$TRIGGER_NAME) N, RDB$TRIGGER_SOURCE S from RDB$TRIGGERS "
        "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1",
        "select 'table ' || trim(RDB$RELATION_NAME) N, '' S from RDB$RELATIONS order by 1",
    };
    for (const char* sql : queries) {
        QueryCursor rows(db, QString::fromLatin1(sql));
        for (rows.open(); !rows.eof(); rows.next())
            out << rows.fieldByName("N") + QLatin1Char('\n') + rows.fieldByName("S");
    }
    return out;
}

class DialectThree : public SampleHotelRun {
  protected:
    void setUpOnHotel() override {
        Database reader(localDatabase(dbPath()));
        rowsBefore = takeSnapshot(reader);
        objectsBefore = serverObjects(reader);
        reader.close();
        ASSERT_NO_THROW(setDatabaseDialect(dbPath(), 3));
    }

    TableSnapshot rowsBefore;
    QStringList objectsBefore;
};

TEST_F(DialectThree, ConnectionIsRefusedWithAMessageNamingTheDialect) {
    db_.setOnlyDialectOne(true);
    try {
        db_.open();
        FAIL() << "a dialect-3 database must not be attached";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains("dialect 3")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("dialect 1")) << e.message().toStdString();
        EXPECT_FALSE(e.connectionLost());
        // What an unattended run that never got further says it failed on.
        EXPECT_EQ(db_.lastAttachError(), e.message());
    }
    EXPECT_FALSE(db_.connected());

    // A connection that only reads (a report, a backup) may look at it.
    db_.setOnlyDialectOne(false);
    EXPECT_NO_THROW(db_.open());
}

TEST_F(DialectThree, EveryProcedureSendsNothingAndTheDatabaseStaysAsItWas) {
    UpdateSession session(localDatabase(dbPath()), dbPath(), *runLog_);
    EXPECT_FALSE(session.connect());

    // Option d) opens the group query itself, outside the statement runner:
    // its refusal ends step 7 there, and the run ends as a failed run.
    view.option = StayingGuests::CloseWhole;
    EXPECT_NO_THROW(session.runFullUpdate(view));
    view.option = StayingGuests::Nothing;
    EXPECT_NO_THROW(session.runFullUpdate(view));
    EXPECT_NO_THROW(session.runStepSeven(view));
    EXPECT_NO_THROW(session.runStockUpdate(view));
    EXPECT_FALSE(session.database().connected());

    const QStringList lines = logLines(logPath());
    EXPECT_GT(expectAnErrorAfterEachStatement(lines, QStringLiteral("dialect 3")), 20);
    // Both full runs end; step 7 alone and the stock update have no end line.
    EXPECT_EQ(lines.filter("KONEC          | ").size(), 2);

    ASSERT_NO_THROW(setDatabaseDialect(dbPath(), 1));
    Database reader(localDatabase(dbPath()));
    const QList<RowChange> changes = diffSnapshots(rowsBefore, takeSnapshot(reader));
    for (const RowChange& c : changes)
        ADD_FAILURE() << c.table.toStdString() << " " << c.key.toStdString();
    EXPECT_EQ(serverObjects(reader), objectsBefore);
}

} // namespace

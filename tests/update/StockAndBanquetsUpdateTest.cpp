/*
 * Tests the stock and banquets VAT update, which raises 14 % to 15 % and 20 % to 21 %. In the
 * production list tables only documents dated from 1.1.2013 are raised. In the process tables it
 * goes by process type, whatever the date, and stock items are moved onto the matching new rate
 * rows. Each test fills the hotel schema with exec and calls run, which executes the update once
 * through a context built from the fixture's runner, run log and recording view. Results come back
 * as comma-joined lists from value, and the log and view events are checked against the update's
 * own statement table.
 */
#include "update/StockAndBanquetsUpdate.h"

#include "RecordingView.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// Fixture over a database opened with the hotel schema; view collects the start, progress and end
// events the update reports, so tests can compare the whole sequence.
class StockUpdate : public DatabaseTest {
  protected:
    StockUpdate() : DatabaseTest(Content::HotelSchema) {}
    // A fresh context is built on every call, so one test can run the update twice over the same
    // database and compare the outcomes.
    void run() {
        UpdateContext context{*runner_, *runLog_, view};
        StockAndBanquetsUpdate(context).run();
    }
    // A failed statement fails the test with the offending SQL text attached to the message.
    void exec(const QString& sql) { ASSERT_TRUE(runner_->execute(sql)) << sql.toStdString(); }
    QString value(const QString& sql) { return valueOutside(sql); }
    // Voucher 1 is dated one minute before the new year and voucher 2 on its first day. Each of
    // the three tables gets rows at 14, 20, null and 10 for both vouchers: 8 rows per table, 24 in
    // all. The shared counter gives keys 1 to 24 running on across the tables.
    void documentsOnBothSidesOfTheBoundary() {
        exec("insert into FBS_PROD_LISTS (ID_VOUCHER, STO_DATE) values (1, \"31.12.2012 23:59\")");
        exec("insert into FBS_PROD_LISTS (ID_VOUCHER, STO_DATE) values (2, \"1.1.2013\")");
        int id = 0;
        for (const char* table : {"FBS_PROD_LIST_ITM", "FBS_PROD_LIST_ITM_R", "FBS_PROD_LISTS_R"}) {
            // Each table has its own key column, picked here by the table's name.
            const QString key = QString(table) == "FBS_PROD_LIST_ITM"     ? "ID_PROD_LIST_ITM"
                                : QString(table) == "FBS_PROD_LIST_ITM_R" ? "ID_PROD_LIST_ITM_R"
                                                                          : "ID_PROD_LISTS_R";
            for (int voucher : {1, 2})
                for (const char* vat : {"14", "20", "null", "10"})
                    exec(QString("insert into %1 (%2, ID_VOUCHER, VAT) values (%3, %4, %5)")
                             .arg(table, key)
                             .arg(++id)
                             .arg(voucher)
                             .arg(vat));
        }
    }
    RecordingView view;
};

// Voucher 1 (31.12.2012 23:59) must come out unchanged as null,10,14,20. Voucher 2 becomes
// null,10,15,21: only 14 and 20 move, 10 stays, and null is never given a rate. coalesce turns
// null into text so it shows in the list.
TEST_F(StockUpdate, DocumentsFromTheNewYearOnlyAndNeverANullRate) {
    documentsOnBothSidesOfTheBoundary();
    run();
    for (const char* table : {"FBS_PROD_LIST_ITM", "FBS_PROD_LIST_ITM_R", "FBS_PROD_LISTS_R"}) {
        EXPECT_EQ(value(QString("select list(coalesce(VAT, 'null'), ',') from (select VAT from %1 "
                                "where ID_VOUCHER = 1 "
                                "order by 1)")
                            .arg(table)),
                  "null,10,14,20")
            << table;
        EXPECT_EQ(value(QString("select list(coalesce(VAT, 'null'), ',') from (select VAT from %1 "
                                "where ID_VOUCHER = 2 "
                                "order by 1)")
                            .arg(table)),
                  "null,10,15,21")
            << table;
    }
}

// Process 1 is type 19 dated in 2013 and keeps its rates. Processes 2 and 3 are types 20 and 21,
// dated in 2012, and are still raised, so the date plays no part here. Each process gets 14, 20
// and null in both tables.
TEST_F(StockUpdate, ProcessRowsByTypeWhateverTheirDate) {
    exec("insert into FBS_PROD_PROCS (ID_PRODUCTION_PROC, PROC_TYPE, PROC_DATE) values (1, 19, "
         "\"1.6.2013\")");
    exec("insert into FBS_PROD_PROCS (ID_PRODUCTION_PROC, PROC_TYPE, PROC_DATE) values (2, 20, "
         "\"1.6.2012\")");
    exec("insert into FBS_PROD_PROCS (ID_PRODUCTION_PROC, PROC_TYPE, PROC_DATE) values (3, 21, "
         "\"1.6.2012\")");
    int id = 0;
    for (int proc : {1, 2, 3})
        for (const char* vat : {"14", "20", "null"}) {
            ++id;
            exec(QString("insert into FBS_PROD_PROCS_R (ID_PROD_PROCS_R, ID_PRODUCTION_PROC, VAT) "
                         "values (%1, %2, %3)")
                     .arg(id)
                     .arg(proc)
                     .arg(vat));
            exec(QString("insert into FBS_PROD_ITEMS_R (ID_PROD_ITEMS_R, ID_PRODUCTION_PROC, VAT) "
                         "values (%1, %2, %3)")
                     .arg(id)
                     .arg(proc)
                     .arg(vat));
        }
    run();
    for (const char* table : {"FBS_PROD_PROCS_R", "FBS_PROD_ITEMS_R"})
        EXPECT_EQ(
            value(
                QString("select list(ID_PRODUCTION_PROC || ':' || coalesce(VAT, 'null'), ',') from "
                        "(select * from %1 order by 1)")
                    .arg(table)),
            "1:14,1:20,1:null,2:15,2:21,2:null,3:15,3:21,3:null")
            << table;
}

// Traced: item 1 points at rate row 1 (14) and moves to row 3 (15). Item 2 goes from row 2 (20) to
// row 4 (21). Item 3 keeps row 5 (0). Item 4 goes from row 6, a second 14 row, also to row 3. Item
// 5 stays null. Hence 3,4,5,3,null.
TEST_F(StockUpdate, StockItemsPointAtTheNewRateRows) {
    for (const char* row : {"1, 14", "2, 20", "3, 15", "4, 21", "5, 0", "6, 14"})
        exec(QString("insert into FBS_VAT (ID_VAT, VAT_RATE) values (%1)").arg(row));
    for (const char* row : {"1, 1", "2, 2", "3, 5", "4, 6", "5, null"})
        exec(QString("insert into FBS_STOCK_ITM (ID_STOCK_ITM, ID_VAT) values (%1)").arg(row));
    run();
    EXPECT_EQ(value("select list(coalesce(ID_VAT, 'null'), ',') from (select * from FBS_STOCK_ITM "
                    "order by 1)"),
              "3,4,5,3,null");
}

TEST_F(StockUpdate, MissingNewRateRowNeverClearsAStockItemsRate) {
    exec("insert into FBS_VAT (ID_VAT, VAT_RATE) values (1, 14)");
    exec("insert into FBS_VAT (ID_VAT, VAT_RATE) values (2, 20)");
    exec("insert into FBS_VAT (ID_VAT, VAT_RATE) values (3, 21)");
    exec("insert into FBS_STOCK_ITM (ID_STOCK_ITM, ID_VAT) values (1, 1)");
    exec("insert into FBS_STOCK_ITM (ID_STOCK_ITM, ID_VAT) values (2, 2)");
    run();
    // No 15 % row: the 14 % item keeps its rate; the 20 % item moves to 21 %.
    EXPECT_EQ(value("select list(ID_VAT, ',') from (select * from FBS_STOCK_ITM order by 1)"),
              "1,3");
}

// The log starts with FBS Start, then for each of the 12 statements an FBS index line followed by
// its EXEC SQL line. It ends with FBS 12 and FBS Konec. Two entries of the table are pinned to
// their exact SQL text.
TEST_F(StockUpdate, LogAndProgressFollowTheStatementTable) {
    run();
    const QStringList lines = log();
    QStringList expected = {"FBS Start"};
    const QStringList statements = StockAndBanquetsUpdate::statements();
    ASSERT_EQ(statements.size(), 12);
    for (int i = 0; i < 12; ++i)
        expected << QString("FBS %1").arg(i) << "EXEC SQL       | " + statements[i];
    expected << "FBS 12"
             << "FBS Konec";
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(
        statements[2],
        "update FBS_PROD_LIST_ITM A set A.VAT = 15 where A.VAT is not null and A.VAT = 14 and "
        "(select B.STO_DATE from FBS_PROD_LISTS B where A.ID_VOUCHER = B.ID_VOUCHER) >= "
        "\"1.1.2013\"");
    EXPECT_EQ(statements[11],
              "update FBS_PROD_ITEMS_R A set A.VAT = 21 where A.VAT is not null and A.VAT = 20 and "
              "(select PROC_TYPE from FBS_PROD_PROCS B where A.ID_PRODUCTION_PROC = "
              "B.ID_PRODUCTION_PROC) in (20,21)");

    // Position k stands while statement k runs; the notice comes before the
    // last line.
    QStringList events = {"start stock", "busy", "total 12"};
    // Thirteen positions, 0 to 12, for twelve statements: the last one is reported after the final
    // statement has run.
    for (int i = 0; i <= 12; ++i)
        events << QString("progress %1").arg(i);
    events << "done stock, 0 failed"
           << "idle"
           << "end stock: completed, 0 failed";
    EXPECT_EQ(view.events, events);
}

// With FBS_PROD_ITEMS_R gone, the test expects two engine errors. The run must still go on to its
// closing log line and report the failure count both in the done notice and in the end event.
TEST_F(StockUpdate, FailingStatementsStillEndWithTheirCountAndButtons) {
    exec("drop table FBS_PROD_ITEMS_R");
    run();
    EXPECT_EQ(log().filter("ENGINE ERROR").size(), 2);
    EXPECT_EQ(log().last(), "FBS Konec");
    EXPECT_TRUE(view.events.contains("done stock, 2 failed"));
    EXPECT_EQ(view.events.last(), "end stock: completed, 2 failed");
}

// Rows raised on the first run hold 15 and 21, which no statement matches, so the second run finds
// nothing left to change.
TEST_F(StockUpdate, SecondRunChangesNoRows) {
    documentsOnBothSidesOfTheBoundary();
    run();
    const QString before =
        value("select list(VAT, ',') from (select VAT from FBS_PROD_LIST_ITM order by 1)");
    run();
    EXPECT_EQ(value("select list(VAT, ',') from (select VAT from FBS_PROD_LIST_ITM order by 1)"),
              before);
}

} // namespace

/*
 * Checks the rate statements as text and on a sample database. It covers which steps send which
 * statements after which labels, how a count query is built from an update, that each statement's
 * rates match its texts, and that each count predicts the rows its statement changes. Two tests
 * join the step updates and the stock updates into one list, step ones first. The alternation of
 * 14-to-15 and 20-to-21 holds across that join.
 */
#include "update/RateUpdates.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <utility>

namespace {

// Each label is followed directly by its statement. Steps 2, 6, 7 and 8 have no entry here.
TEST(RateUpdates, StepsOneToFiveSendTheirStatementsAfterTheirLabels) {
    QStringList sent;
    for (const StepRateUpdate& rateUpdate : stepRateUpdates())
        sent << QString("%1 %2%3")
                    .arg(rateUpdate.step)
                    .arg(rateUpdate.logLabel, rateUpdate.update.statement());
    EXPECT_EQ(sent,
              QStringList({
                  "1 KROK 1         | update pos_taxes set pos_taxes.percentage = 15 where "
                  "pos_taxes.percentage = 14",
                  "1 KROK 1b        | update pos_taxes set pos_taxes.percentage = 21 where "
                  "pos_taxes.percentage = 20",
                  "3 KROK 3         | update cissluz set cissluz.dph = 15 where cissluz.dph = 14 "
                  "and cissluz.typsluzby <> 1",
                  "3 KROK 3b        | update cissluz set cissluz.dph = 21 where cissluz.dph = 20 "
                  "and cissluz.typsluzby <> 1",
                  "4 KROK 4         | update VLH_KONFIG set VLH_KONFIG.hodnotacz = \"15\" where "
                  "VLH_KONFIG.hodnotacz = \"14\" and VLH_KONFIG.Item like \"DPHSazba%\"",
                  "4 KROK 4b         | update VLH_KONFIG set VLH_KONFIG.hodnotacz = \"21\" where "
                  "VLH_KONFIG.hodnotacz = \"20\" and VLH_KONFIG.Item like \"DPHSazba%\"",
                  "5 KROK 5         | update rec_mm_rezdet set DPH = 15 where MarkovanoDo is null "
                  "and DPH = 14 and rec_mm_rezdet.datumdo >= \"1.1.2013\"",
                  "5 KROK 5b        | update rec_mm_rezdet set DPH = 21 where MarkovanoDo is null "
                  "and DPH = 20 and rec_mm_rezdet.datumdo >= \"1.1.2013\"",
              }));
}

TEST(RateUpdates, CountStatementTakesTheTableAliasAndCondition) {
    // The count keeps the alias A and the whole condition, subquery included. It swaps only the
    // update and set parts for select count(*) from.
    const RateUpdate& documents = stockRateUpdates()[3];
    EXPECT_EQ(documents.statement(),
              "update FBS_PROD_LIST_ITM A set A.VAT = 21 where A.VAT is not null and A.VAT = 20 "
              "and (select B.STO_DATE from FBS_PROD_LISTS B where A.ID_VOUCHER = B.ID_VOUCHER) >= "
              "\"1.1.2013\"");
    EXPECT_EQ(documents.countStatement(),
              "select count(*) from FBS_PROD_LIST_ITM A where A.VAT is not null and A.VAT = 20 "
              "and (select B.STO_DATE from FBS_PROD_LISTS B where A.ID_VOUCHER = B.ID_VOUCHER) >= "
              "\"1.1.2013\"");
    // Without an alias the count names the bare table.
    EXPECT_EQ(stepRateUpdates()[0].update.countStatement(),
              "select count(*) from pos_taxes where pos_taxes.percentage = 14");
    EXPECT_EQ(stockRateUpdates().size(), 12);
}

// Every statement carries the rates it moves between, and its texts name
// those rates: the set part the new one, the condition the old one.
TEST(RateUpdates, EachStatementCarriesTheRatesItsTextsName) {
    QList<RateUpdate> all;
    for (const StepRateUpdate& rateUpdate : stepRateUpdates())
        all << rateUpdate.update;
    all << stockRateUpdates();
    QList<std::pair<int, int>> rates;
    for (const RateUpdate& update : all) {
        SCOPED_TRACE(update.statement().toStdString());
        rates << std::pair{update.oldRate, update.newRate};
        // The pattern accepts the rate bare or after a quote, and the word boundary keeps 15 from
        // matching inside a longer number such as 150.
        const QRegularExpression named(QStringLiteral(R"(= "?%1\b)").arg(update.newRate));
        EXPECT_TRUE(named.match(update.set).hasMatch());
        // The set part must not mention the old rate at all.
        EXPECT_FALSE(update.set.contains(QString::number(update.oldRate)));
        EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(= "?%1\b)").arg(update.oldRate))
                        .match(update.condition)
                        .hasMatch());
    }
    // The halves alternate: 14 to 15, then 20 to 21.
    for (qsizetype i = 0; i < rates.size(); ++i)
        EXPECT_EQ(rates[i], (i % 2 == 0 ? std::pair{14, 15} : std::pair{20, 21})) << i;
}

class RateUpdatesOnTheHotel : public DatabaseTest {
  protected:
    RateUpdatesOnTheHotel() : DatabaseTest(Content::SampleHotel) {}
};

// The count of each statement is the number of rows it changes: before it
// runs, some rows of every table answer; after it, none do any more.
TEST_F(RateUpdatesOnTheHotel, EachCountFindsTheRowsItsStatementChanges) {
    // The stock items move only where the new rates exist, as after step 2.
    for (int rate : {15, 21})
        execOutside(QString("insert into fbs_vat (id_vat, vat_rate) select max(id_vat) + 1, %1 "
                            "from fbs_vat having sum(iif(vat_rate = %1, 1, 0)) = 0")
                        .arg(rate));
    QList<RateUpdate> all;
    for (const StepRateUpdate& rateUpdate : stepRateUpdates())
        all << rateUpdate.update;
    all << stockRateUpdates();
    int before = 0;
    for (const RateUpdate& update : all) {
        SCOPED_TRACE(update.statement().toStdString());
        bool number = false;
        // A count that comes back empty or not a number leaves number false, which the next line
        // catches.
        before += runner_->selectValue(update.countStatement()).value_or(QString()).toInt(&number);
        ASSERT_TRUE(number);
        ASSERT_TRUE(runner_->execute(update.statement()));
        // No row may match the condition after the statement runs, so the count read before it
        // equals the rows it changed.
        EXPECT_EQ(runner_->selectValue(update.countStatement()), "0");
    }
    // More than ten matches in total shows the sample data gives the statements rows to change.
    EXPECT_GT(before, 10);
}

} // namespace

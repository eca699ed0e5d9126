/*
 * Runs step 7 (StayingGuests) on the sample hotel with the real scripts installed, for options b,
 * c and d, passed as 1, 2 and 3. It checks both the log that step 7 writes and the data it leaves
 * behind. Each run deletes the log first, so log() holds only that run's lines, which the tests
 * compare or parse block by block. The group query, read before and after a run, tells which
 * staying groups were treated. Options c and d need step 5's rate change first; process applies it
 * once per test, while processAsItIs leaves it out.
 */
#include "ScriptsFixture.h"

#include "RecordingView.h"
#include "db/QueryCursor.h"
#include "update/StayingGuestStatements.h"
#include "update/StayingGuests.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// Step 7 on the sample hotel with the real server scripts installed.
class StayingGuestsOnHotel : public ScriptsTest {
  protected:
    void process(int option) {
        // Options c and d charge only stays whose rates step 5 has moved, as
        // it has in the full run before its step 7.
        if (option >= 2 && !step5Done_) {
            stepFive();
            step5Done_ = true;
        }
        processAsItIs(option);
    }
    void stepFive() {
        // Moves unmarked reservation rows that end on or after 1.1.2013 from rate 14 to 15 and
        // from 20 to 21; a refused update returns from stepFive only.
        for (const char* sql : {"update rec_mm_rezdet set DPH = 15 where MarkovanoDo is null and "
                                "DPH = 14 and rec_mm_rezdet.datumdo >= \"1.1.2013\"",
                                "update rec_mm_rezdet set DPH = 21 where MarkovanoDo is null and "
                                "DPH = 20 and rec_mm_rezdet.datumdo >= \"1.1.2013\""})
            ASSERT_TRUE(runner_->execute(QString::fromLatin1(sql)));
    }
    void processAsItIs(int option) {
        // Removing the log file makes log() show only the lines of this run.
        QFile::remove(logPath());
        view.option = option;
        UpdateContext context{*runner_, *runLog_, view};
        // The runner and the groups cursor both come from the fixture, so step 7 works on the same
        // database that the checks read.
        StayingGuests(context, groups).process();
    }
    QStringList stayingGroups() {
        // Ordered by the first column, so lists read before and after a run compare in a fixed
        // order.
        return rows(StayingGuestStatements::groupQuery() + " order by 1");
    }
    int spanningReservations() {
        // Counts reservations that span the year end: arriving before and leaving after
        // 31.12.2012.
        return number("select count(*) from REC_MM_REZERVACE where DatumPrijezd < '31.12.2012' and "
                      "DatumOdjezd > '31.12.2012'");
    }

    // Records what step 7 shows; its option field picks the variant of step 7.
    RecordingView view;
    QueryCursor groups{db_, StayingGuestStatements::groupQuery()};
    bool step5Done_ = false;
};

TEST_F(StayingGuestsOnHotel, OptionBSplitsEachGroupOnceAndASecondRunFindsNone) {
    const QStringList before = stayingGroups();
    ASSERT_GE(before.size(), 3);
    const int reservations = number("select count(*) from REC_MM_REZERVACE");
    process(1);
    const QStringList lines = log();
    // One EXEC SQL line per group, because option b splits each staying group exactly once.
    EXPECT_EQ(lines.filter("EXEC SQL").size(), before.size());
    EXPECT_TRUE(lines.filter("ENGINE ERROR").isEmpty()) << lastEngineError();
    EXPECT_TRUE(stayingGroups().isEmpty());
    EXPECT_GT(number("select count(*) from REC_MM_REZERVACE"), reservations);
    const int afterFirst = number("select count(*) from REC_MM_REZERVACE");

    process(1);
    // After the split no group is staying, so a second run logs only its option line and adds no
    // reservation.
    EXPECT_EQ(log(), QStringList({"     volba b   | "}));
    EXPECT_EQ(number("select count(*) from REC_MM_REZERVACE"), afterFirst);
}

TEST_F(StayingGuestsOnHotel, OptionCLeavesTheExactLinesPerGroupAndClosesAtTheYearEnd) {
    const QStringList groupsBefore = stayingGroups();
    ASSERT_GE(groupsBefore.size(), 3);
    process(2);
    const QStringList lines = log();
    EXPECT_TRUE(lines.filter("ENGINE ERROR").isEmpty()) << lastEngineError();

    // Per group: its line, the split, one to three cash-desk queries, the
    // charge, the account line, the close and the new account line.
    const QRegularExpression perGroup(
        "^               \\| (\\d+)\n"
        "EXEC SQL       \\| execute procedure REC_DPH_DeleniPobytu\\(\\1,\"31\\.12\\.2012\"\\)\n"
        "(SELECT SQL     \\| select (CisloPokladny|Min\\(REC_NUM\\)) from [^\n]*\n){1,3}"
        "SELECT SQL     \\| select \\* from Rec_MM_MarkujUbytovaniKlienta\\(\\1, "
        "\"31\\.12\\.2012\", -?\\d+, "
        "\"Internal\"\\)\n"
        "               \\| Namarkovani UB na ucet (\\d+)\n"
        "SELECT SQL     \\| select \\* from REC_DPH_UzavreniUctu\\(\\4, \"31\\.12\\.2012\"\\)\n"
        "               \\| Uzavreni uctu, novy ucet (\\d+)(?=\n|$)");
    ASSERT_EQ(lines.first(), "     volba c   | ");
    QString rest = lines.mid(1).join('\n');
    QStringList treated;
    QList<QPair<int, int>> accounts;
    while (!rest.isEmpty()) {
        // AnchorAtOffsetMatchOption makes each block start exactly at the front of rest. Capture 1
        // is the group, 4 the closed account and 5 the new one; the back-references tie the split
        // to that group and the close to that account.
        const QRegularExpressionMatch m =
            perGroup.match(rest, 0, QRegularExpression::NormalMatch,
                           QRegularExpression::AnchorAtOffsetMatchOption);
        ASSERT_TRUE(m.hasMatch()) << rest.left(600).toStdString();
        treated << m.captured(1);
        accounts << qMakePair(m.captured(4).toInt(), m.captured(5).toInt());
        // The lookahead leaves the newline between blocks unmatched, so mid(1) drops it before the
        // next block.
        rest = rest.mid(m.capturedLength()).mid(1);
    }
    // The groups treated, in log order, must be exactly the groups that were staying before, in
    // query order.
    EXPECT_EQ(treated, groupsBefore);
    EXPECT_TRUE(stayingGroups().isEmpty());
    for (const auto& [old, fresh] : accounts) {
        EXPECT_NE(old, fresh);
        // The old account is closed (status 2) with tax point 31.12.2012; the new one is open
        // (status 1) from 1.1.2013.
        EXPECT_EQ(rows(QString("select Status, REC_DUZP from REC_CHECKHEAD where CisloUctu = %1")
                           .arg(old)),
                  QStringList({QString("2 | %1").arg(Day31Dec2012)}));
        EXPECT_EQ(rows(QString("select Status, REC_DUZP from REC_CHECKHEAD where CisloUctu = %1")
                           .arg(fresh)),
                  QStringList({QString("1 | %1").arg(Day1Jan2013)}));
    }
}

// Charged before step 5 has moved their rows, the stays would keep the 2012
// rates for good: options c and d leave such groups for a run after step 5,
// each with its line and a failed statement.
TEST_F(StayingGuestsOnHotel, OptionsCAndDLeaveGroupsWhoseRatesStepFiveHasStillToMove) {
    const QStringList groupsBefore = stayingGroups();
    ASSERT_GE(groupsBefore.size(), 3);
    // Option 2 is c and 3 is d; processAsItIs skips step 5, so every group still has its 2012
    // rates.
    for (const int option : {2, 3}) {
        const int failedBefore = runner_->failedStatements();
        processAsItIs(option);
        QStringList expected;
        for (const QString& group : groupsBefore)
            expected << "KROK 7         | Skupina " + group +
                            " vynechana: krok 5 u ni jeste nezmenil sazby rezervaci; zpracuje ji "
                            "dalsi beh po kroku 5.";
        const QStringList lines = log();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first(), QString("     volba %1   | ").arg(QChar('a' + option)));
        QStringList rest = lines.mid(1);
        // Only the set of skip lines is checked, so both lists are sorted before comparing.
        rest.sort();
        expected.sort();
        EXPECT_EQ(rest, expected);
        // Each skipped group counts as one failed statement in the runner, and the staying groups
        // stay unchanged.
        EXPECT_EQ(runner_->failedStatements(), failedBefore + int(groupsBefore.size()));
        EXPECT_EQ(stayingGroups(), groupsBefore);
    }
    // process(2) now applies step 5 first, after which no group is skipped and all are treated.
    process(2);
    EXPECT_TRUE(log().filter("vynechana").isEmpty());
    EXPECT_TRUE(stayingGroups().isEmpty());
}

TEST_F(StayingGuestsOnHotel, OptionDChargesTheWholeStayWithoutSplitting) {
    const QStringList groupsBefore = stayingGroups();
    const int reservations = number("select count(*) from REC_MM_REZERVACE");
    process(3);
    const QStringList lines = log();
    EXPECT_TRUE(lines.filter("ENGINE ERROR").isEmpty()) << lastEngineError();
    EXPECT_TRUE(lines.filter("REC_DPH_DeleniPobytu").isEmpty());
    // Each group is charged up to 1.1.3000 instead of being split at the year end, so the
    // reservation count stays the same.
    EXPECT_EQ(lines.filter("\"1.1.3000\"").size(), groupsBefore.size());
    EXPECT_EQ(number("select count(*) from REC_MM_REZERVACE"), reservations);
    // Every staying group's stay is charged: no uncharged row is left.
    EXPECT_TRUE(stayingGroups().isEmpty());
    for (const QString& line : lines.filter("Namarkovani UB na ucet ")) {
        // The account number is the last word of the line.
        const int account = line.section(' ', -1).toInt();
        EXPECT_EQ(
            number(QString("select Status from REC_CHECKHEAD where CisloUctu = %1").arg(account)),
            2);
        EXPECT_EQ(
            number(QString("select REC_DUZP from REC_CHECKHEAD where CisloUctu = %1").arg(account)),
            Day31Dec2012);
    }
}

} // namespace

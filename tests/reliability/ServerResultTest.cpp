// Results from the server that step 7 does not expect: the account number
// that charging a stay returns is not a whole number, or does not fit in 32
// bits. Step 7 stops at that group with the conversion error's words "'%s'
// is not a valid integer value" in its log line, sends nothing more for it or
// after it, and the run ends as a run with a failed statement.

#include "RunSupport.h"
#include "TestDatabase.h"
#include "db/QueryCursor.h"
#include "update/FullUpdateRun.h"
#include "update/IntegerText.h"
#include "update/StayingGuestStatements.h"
#include "update/StayingGuests.h"

#include "db/EngineError.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

struct ResultCase {
    const char* name;
    const char* type;  // the type of the procedure's first result column
    const char* value; // SQL for its value; null: the procedure returns no row
    const char* text;  // the text the step reads
};
void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << c.name;
}

class UnexpectedAccountNumber : public SampleHotelRun,
                                public ::testing::WithParamInterface<ResultCase> {
  protected:
    void setUpOnHotel() override {
        const ResultCase& c = GetParam();
        // The hotel's charging procedure, answering with the case's value.
        const QString body = c.value ? QStringLiteral("OCisloUctu = %1;\r\n  SUSPEND;").arg(c.value)
                                     : QStringLiteral("IF (1 = 0) THEN SUSPEND;");
        const QString sql =
            QStringLiteral(
                "CREATE OR ALTER PROCEDURE Rec_MM_MarkujUbytovaniKlienta (ICisloKlienta "
                "INTEGER, ILimit TIMESTAMP, ICisloPokladny INTEGER, IInfo VARCHAR(250))\r\n"
                "RETURNS (OCisloUctu %1, OPocetPolozek INTEGER, OCastka NUMERIC(15,2))\r\n"
                "AS\r\nBEGIN\r\n  %2\r\nEND")
                .arg(c.type, body);
        ASSERT_TRUE(runner_->execute(sql)) << logMessages(logPath()).join('\n').toStdString();
        QFile::remove(logPath());
    }
};

TEST_P(UnexpectedAccountNumber, StopsStepSevenThereAndTheRunEndsAsAFailedRun) {
    const ResultCase& c = GetParam();
    const QString closedBefore =
        valueOutside("select count(*) from REC_CHECKHEAD where Status = 2");
    view.option = StayingGuests::CloseWhole;
    ASSERT_NO_THROW(runFull());

    const QStringList lines = logLines(logPath());
    const qsizetype stop =
        lines.indexOf(QRegularExpression("KROK 7         \\| Krok 7 zastaven .*"));
    ASSERT_GT(stop, 0) << lines.join('\n').toStdString();
    const QRegularExpression stopLine(
        "^KROK 7         \\| Krok 7 zastaven u skupiny \\d+: '" +
        QRegularExpression::escape(QString::fromLatin1(c.text)) +
        "' is not a valid integer value; dalsi skupiny nebyly zpracovany\\.$");
    EXPECT_TRUE(stopLine.match(lines[stop]).hasMatch()) << lines[stop].toStdString();
    // The charge was the last thing sent: no account line, no close; the
    // server took it without an error. Then steps 8 and the end.
    EXPECT_TRUE(
        lines[stop - 1].startsWith("SELECT SQL     | select * from Rec_MM_MarkujUbytovaniKlienta("))
        << lines[stop - 1].toStdString();
    EXPECT_EQ(lines.mid(stop + 1), QStringList({"KROK 8         | ", "KONEC          | "}));
    EXPECT_TRUE(lines.filter("ENGINE ERROR").isEmpty())
        << lines.filter("ENGINE ERROR").join('\n').toStdString();
    EXPECT_TRUE(lines.filter("REC_DPH_UzavreniUctu(").isEmpty());
    EXPECT_TRUE(lines.filter("Namarkovani UB").isEmpty());
    EXPECT_EQ(valueOutside("select count(*) from REC_CHECKHEAD where Status = 2"), closedBefore);
    EXPECT_TRUE(view.events.contains("step 7 done, 1 failed"));
    EXPECT_TRUE(view.events.contains("done full, 1 failed"));
    EXPECT_TRUE(view.events.contains("end full: completed, 1 failed"));
    EXPECT_FALSE(groups.isOpen());
}

INSTANTIATE_TEST_SUITE_P(
    ChargeAnswers, UnexpectedAccountNumber,
    ::testing::Values(
        ResultCase{"letters", "VARCHAR(20)", "\"12a\"", "12a"},
        ResultCase{"hexadecimal", "VARCHAR(20)", "\"0x10\"", "0x10"},
        ResultCase{"blank inside", "VARCHAR(20)", "\"1 2\"", "1 2"},
        ResultCase{"empty text", "VARCHAR(20)", "\"\"", ""},
        ResultCase{"null", "INTEGER", "null", ""}, ResultCase{"no row", "INTEGER", nullptr, ""},
        // Dialect 1 has no 64-bit integer: a wider number
        // arrives as a double or as text.
        ResultCase{"just beyond 32 bits", "NUMERIC(18,0)", "2147483648", "2147483648"},
        ResultCase{"just below 32 bits", "NUMERIC(18,0)", "-2147483649", "-2147483649"},
        ResultCase{"2 to the 32", "DOUBLE PRECISION", "4294967296", "4294967296"},
        ResultCase{"beyond 32 bits as text", "VARCHAR(30)", "\"99999999999\"", "99999999999"},
        ResultCase{"a fraction", "NUMERIC(15,2)", "7.25", "7.25"},
        ResultCase{"a floating value", "DOUBLE PRECISION", "1.5", "1.5"}),
    [](const ::testing::TestParamInfo<ResultCase>& info) {
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

} // namespace

// Results from the server that step 7 does not expect: the account number
// that charging a stay returns is not a whole number, or does not fit in 32
// bits. The step raises the conversion error "'%s' is not a valid integer
// value" with the server's text, and nothing else happens after it.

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

TEST_P(UnexpectedAccountNumber, RaisesTheConversionErrorAndNothingElse) {
    const ResultCase& c = GetParam();
    const QString closedBefore =
        valueOutside("select count(*) from REC_CHECKHEAD where Status = 2");
    view.option = StayingGuests::CloseWhole;
    try {
        runFull();
        FAIL() << "the run should have ended with a conversion error";
    } catch (const ConversionError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "'" + std::string(c.text) + "' is not a valid integer value");
    } catch (const std::exception& e) {
        FAIL() << "another error than the conversion error: " << e.what();
    }

    const QStringList lines = logLines(logPath());
    ASSERT_FALSE(lines.isEmpty());
    // The charge was the last thing sent and logged: no account line, no
    // close, no end of the run; the server took it without an error.
    EXPECT_TRUE(
        lines.last().startsWith("SELECT SQL     | select * from Rec_MM_MarkujUbytovaniKlienta("))
        << lines.last().toStdString();
    EXPECT_TRUE(lines.filter("ENGINE ERROR").isEmpty())
        << lines.filter("ENGINE ERROR").join('\n').toStdString();
    EXPECT_TRUE(lines.filter("REC_DPH_UzavreniUctu(").isEmpty());
    EXPECT_TRUE(lines.filter("Namarkovani UB").isEmpty());
    EXPECT_EQ(valueOutside("select count(*) from REC_CHECKHEAD where Status = 2"), closedBefore);
    // The window stays as the run left it: busy, every button disabled.
    EXPECT_TRUE(view.events.contains("busy"));
    EXPECT_FALSE(view.events.contains("idle"));
    EXPECT_TRUE(view.events.filter(QRegularExpression("^end ")).isEmpty());
    EXPECT_TRUE(groups.isOpen()) << "the group query stays on the failing group";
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

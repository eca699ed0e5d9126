// REC_PoklDenikInsert2: one cash-journal entry, optionally booked to an
// account, with the account-currency tag in its system text.

#include "ScriptsFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Sample hotel: 5001 has no currency, 5002 is in CZK, 5003 in EUR (25.14 CZK
// today). Service 101 pays cash (raster PH, type 1), 102 by card (PK, 2),
// 150 pays in a foreign currency and carries the option letter G (PV, 1).
struct EntryCase {
    // PrintTo prints this name in failure messages, because test names use only the index.
    const char* name;
    const char* setup; // run first, or null
    // Fields from service through typFin are SQL literals spliced into the call as written, so
    // strings carry their quotes and "null" passes SQL null.
    const char* service;
    const char* account;
    const char* castka;
    const char* castkaCizi;
    const char* mena;
    const char* sysInfo;
    const char* kodRastru;
    const char* typFin;
    // The entry expected.
    const char* cisloUctu;
    const char* cisloSluzby;
    // "P" only when SysInfo starts with upper-case "POS"; every other case expects "R".
    const char* kodOperace;
    const char* rastr;
    const char* typFinWritten;
    const char* text;          // the whole SysInfo without an account, else the text before the tag
    std::optional<double> tag; // the account-currency amount; none: no account, no tag
};

// gtest calls this to print a parameter, so failures show the case name and not raw bytes.
void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.name;
}

// Worked conversions at 25.14 CZK per EUR: 251.40 CZK to the EUR account 5003 tags 10.0, and
// 502.80 CZK tags 20.0. With G and the account's own currency, 12.346 is taken as entered and
// tagged 12.35. A home-currency account tags the home amount: 500 gives 500.0, and 5001 without a
// currency takes CastkaCizi 77.
const EntryCase entryCases[] = {
    {"no account: text unchanged, no tag", nullptr, "101", "0", "925.5", "925.5", "'CZK'",
     "'abc#G(1#G)'", "'XX'", "9", "<null>", "101", "R", "PH", "1", "abc#G(1#G)", std::nullopt},
    {"no account: null text becomes empty", nullptr, "102", "0", "10", "10", "'CZK'", "null",
     "null", "null", "<null>", "102", "R", "PK", "2", "", std::nullopt},
    {"home-currency account without G: converted from the home amount", nullptr, "102", "5002",
     "500", "123", "'CZK'", "'platba'", "null", "null", "5002", "102", "R", "PK", "2", "platba",
     500.0},
    {"foreign account without G: converted", nullptr, "102", "5003", "251.40", "999", "'EUR'", "''",
     "null", "null", "5003", "102", "R", "PK", "2", "", 10.0},
    {"G in the account's currency: taken as entered, rounded to hundredths", nullptr, "150", "5003",
     "500", "12.346", "'EUR'", "''", "null", "null", "5003", "150", "R", "PV", "1", "", 12.35},
    {"G in another currency: converted", nullptr, "150", "5003", "502.80", "7", "'CZK'", "''",
     "null", "null", "5003", "150", "R", "PV", "1", "", 20.0},
    {"account without currency counts as home currency", nullptr, "150", "5001", "251.40", "77",
     "'CZK'", "''", "null", "null", "5001", "150", "R", "PV", "1", "", 77.0},
    {"account with empty currency counts as home currency",
     "update REC_CHECKHEAD set Mena = '' where CisloUctu = 5001", "150", "5001", "251.40", "77",
     "'CZK'", "''", "null", "null", "5001", "150", "R", "PV", "1", "", 77.0},
    {"service 0 with account: no option letters, converted; raster and type as passed", nullptr,
     "0", "5003", "251.40", "5", "'EUR'", "''", "'XX'", "4", "5003", "<null>", "R", "XX", "4", "",
     10.0},
    {"earlier tag cut out from between two pieces", nullptr, "101", "5002", "100", "100", "'CZK'",
     "'abc#G(12.5#G)xyz'", "null", "null", "5002", "101", "R", "PH", "1", "abcxyz", 100.0},
    {"earlier tag at the end replaced", nullptr, "101", "5002", "100", "100", "'CZK'",
     "'DPH#G(3#G)'", "null", "null", "5002", "101", "R", "PH", "1", "DPH", 100.0},
    {"POS prefix: point of sale", nullptr, "101", "0", "120", "120", "'CZK'", "'POS 4/1187'",
     "null", "null", "<null>", "101", "P", "PH", "1", "POS 4/1187", std::nullopt},
    {"POS prefix on an account entry", nullptr, "101", "5002", "120", "120", "'CZK'", "'POS 1/7'",
     "null", "null", "5002", "101", "P", "PH", "1", "POS 1/7", 120.0},
    {"POS not at the start: reception", nullptr, "101", "0", "120", "120", "'CZK'", "'x POS'",
     "null", "null", "<null>", "101", "R", "PH", "1", "x POS", std::nullopt},
    {"lower-case pos: reception", nullptr, "101", "0", "120", "120", "'CZK'", "'pos 4'", "null",
     "null", "<null>", "101", "R", "PH", "1", "pos 4", std::nullopt},
    {"service 0 without account: raster and type as passed", nullptr, "0", "0", "50", "50", "'CZK'",
     "'x'", "'ZZ'", "3", "<null>", "<null>", "R", "ZZ", "3", "x", std::nullopt},
    {"service 0 with a null raster code is still written", nullptr, "0", "0", "50", "50", "'CZK'",
     "'x'", "null", "3", "<null>", "<null>", "R", "<null>", "3", "x", std::nullopt},
};

// Combines the fixture's database helpers with one EntryCase per instance.
class CashJournalEntry : public ScriptsTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(CashJournalEntry, IsWrittenAsSpecified) {
    const EntryCase& c = GetParam();
    // Setup runs before the stamp reset, so it cannot disturb the stamp checks.
    if (c.setup)
        exec(c.setup);
    // Puts every account's last-operation time at a known old date, so the checks below can tell
    // which account the call stamped.
    exec("update REC_CHECKHEAD set Datum_PoslOper = '1.1.2000'");
    // The ID must be the next value after this read: exactly one increment.
    const int before = generator("Rec_PoklDenik");

    // The eight args fill %1 to %8 in order; the fixed values are cash desk 3, info 'informace',
    // user 'KASA' and first-operation time 31.12.2012 at noon.
    const QString id = value(
        QStringLiteral("select OResultID from REC_PoklDenikInsert2(%1, %2, 3, %3, %4, %5, %6, "
                       "'informace', 'KASA', %7, %8, '31.12.2012 12:00')")
            .arg(c.service, c.account, c.castka, c.castkaCizi, c.mena, c.sysInfo, c.kodRastru,
                 c.typFin));
    // One generator value numbers the entry and is its ID.
    ASSERT_EQ(id, QString::number(before + 1));
    EXPECT_EQ(generator("Rec_PoklDenik"), before + 1);

    // Poradi repeats the ID, both desk columns hold 3, Status is 0, and Mena is the passed
    // currency with its quotes stripped.
    EXPECT_EQ(
        rows(
            "select ID, Poradi, CisloPokladny, CisloPokladnyPrvni, Status, CisloUctu, CisloSluzby, "
            "KodOperace, Rastr, TypFin, Mena, Usr, Info from REC_PoklDenik where ID = " +
            id),
        QStringList(
            {QStringLiteral("%1 | %1 | 3 | 3 | 0 | %2 | %3 | %4 | %5 | %6 | %7 | KASA | informace")
                 .arg(id, c.cisloUctu, c.cisloSluzby, c.kodOperace, c.rastr, c.typFinWritten,
                      QString(c.mena).remove('\''))}));
    // Amounts as passed: the account-currency amount goes only into the tag.
    EXPECT_NEAR(amount("select Castka from REC_PoklDenik where ID = " + id),
                QString(c.castka).toDouble(), 1e-9);
    EXPECT_NEAR(amount("select CastkaCizi from REC_PoklDenik where ID = " + id),
                QString(c.castkaCizi).toDouble(), 1e-9);
    // A difference of 0.5 day means the noon time part of the passed timestamp was kept.
    EXPECT_EQ(value("select DatumPrvniOperace - cast('31.12.2012' as timestamp) from REC_PoklDenik "
                    "where ID = " +
                    id),
              "0.5");
    // DatumOperace must lie within 0.01 day, about 14 minutes, of the current time.
    EXPECT_EQ(number("select count(*) from REC_PoklDenik where ID = " + id +
                     " and abs(DatumOperace - cast('NOW' as timestamp)) < 0.01"),
              1);

    const QStringList sysInfo = rows("select SysInfo from REC_PoklDenik where ID = " + id);
    ASSERT_EQ(sysInfo.size(), 1);
    // Without an account, SysInfo is stored as given, a null becomes empty, and no account is
    // stamped.
    if (!c.tag) {
        EXPECT_EQ(sysInfo[0], QLatin1String(c.text));
        EXPECT_EQ(value("select count(*) from REC_CHECKHEAD where Datum_PoslOper <> '1.1.2000'"),
                  "0");
    } else {
        // The fixture's accountCurrencyTag reads the amount from the "#G(" tag;
        // withoutAccountCurrencyTag gives the text with the tag removed.
        const std::optional<double> tag = accountCurrencyTag(sysInfo[0]);
        ASSERT_TRUE(tag.has_value()) << sysInfo[0].toStdString();
        EXPECT_NEAR(*tag, *c.tag, 1e-9) << sysInfo[0].toStdString();
        EXPECT_EQ(withoutAccountCurrencyTag(sysInfo[0]), QLatin1String(c.text));
        // One tag only.
        EXPECT_EQ(sysInfo[0].count(QLatin1String("#G(")), 1) << sysInfo[0].toStdString();
        // The entry's account, and only it, has the time of its last operation.
        EXPECT_EQ(value("select list(CisloUctu) from REC_CHECKHEAD where abs(Datum_PoslOper - "
                        "cast('NOW' as timestamp)) < 0.01"),
                  QLatin1String(c.account));
        // Together with the list above, exactly one account moved off the reset date, and it is
        // the entry's own.
        EXPECT_EQ(number("select count(*) from REC_CHECKHEAD where Datum_PoslOper <> '1.1.2000'"),
                  1);
    }
}

// Tests are named case0, case1 and so on, because the case names contain spaces that gtest does
// not allow in names.
INSTANTIATE_TEST_SUITE_P(Cases, CashJournalEntry, ::testing::ValuesIn(entryCases),
                         [](const ::testing::TestParamInfo<EntryCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

using CashJournal = ScriptsTest;

// With either service the procedure returns no row and uses no generator value, yet account 5002
// is still stamped.
TEST_F(CashJournal, ServiceWithoutRasterCodeWritesNoEntryButStampsTheAccount) {
    // 199 has no raster code; 9999 is not in the catalogue.
    for (const char* service : {"199", "9999"}) {
        SCOPED_TRACE(service);
        exec("update REC_CHECKHEAD set Datum_PoslOper = '1.1.2000'");
        const int entries = number("select count(*) from REC_PoklDenik");
        const int before = generator("Rec_PoklDenik");

        // No row is delivered.
        EXPECT_EQ(value(QStringLiteral(
                            "select 'row' from REC_PoklDenikInsert2(%1, 5002, 2, 100, 100, 'CZK', "
                            "'', '', 'KASA', 'XX', 1, '31.12.2012')")
                            .arg(service)),
                  "");
        // Neither the table nor the generator changes.
        EXPECT_EQ(number("select count(*) from REC_PoklDenik"), entries);
        EXPECT_EQ(generator("Rec_PoklDenik"), before);
        EXPECT_EQ(
            value("select list(CisloUctu) from REC_CHECKHEAD where Datum_PoslOper <> '1.1.2000'"),
            "5002");
    }
}

// When the procedure stops without a row, execute procedure still returns, with its output null.
TEST_F(CashJournal, CallerExecutingItGetsNullWhenItStopsEarly) {
    EXPECT_EQ(rows("execute block returns (O integer) as begin "
                   "execute procedure REC_PoklDenikInsert2(199, 0, 2, 1, 1, 'CZK', '', '', 'KASA', "
                   "'XX', 1, "
                   "'31.12.2012') returning_values :O; suspend; end"),
              QStringList({"<null>"}));
}

// The call itself fails, so the stamp made within the same statement is undone along with the
// entry.
TEST_F(CashJournal, TextTooLongForItsTagFailsAndUndoesTheStamp) {
    exec("update REC_CHECKHEAD set Datum_PoslOper = '1.1.2000'");
    const int entries = number("select count(*) from REC_PoklDenik");
    // A length the test's premise holds to be too long for SysInfo once the tag is appended.
    const QString text = QString(245, QLatin1Char('x'));
    EXPECT_EQ(runner_->selectValue(
                  QStringLiteral("select OResultID from REC_PoklDenikInsert2(101, 5002, 2, 100, "
                                 "100, 'CZK', '%1', '', 'KASA', null, null, '31.12.2012')")
                      .arg(text)),
              std::nullopt);
    // No entry was written and no account's stamp changed.
    EXPECT_EQ(number("select count(*) from REC_PoklDenik"), entries);
    EXPECT_EQ(number("select count(*) from REC_CHECKHEAD where Datum_PoslOper <> '1.1.2000'"), 0);
}

} // namespace

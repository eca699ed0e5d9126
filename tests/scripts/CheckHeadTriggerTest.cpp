// REC_CHECKHEAD_DPH_TRIGGER: an account's rows take the rates of the year of
// its tax point date when it is closed or when that date crosses 1.1.2013.

#include "ScriptsFixture.h"

#include <gtest/gtest.h>

namespace {

// Account 5301 with rows at every rate for three kinds of raster code: a
// normal one, ZZ (outside VAT) and none. Rates are listed in that order.
const char* const initialRates = "14,15,20,21 | 14,15,20,21 | 14,15,20,21";
// Expected rates once the account's tax point date falls in 2012: in the normal raster group 15
// drops back to 14 and 21 to 20, while the ZZ and no-code groups keep their rates.
const char* const oldRates = "14,14,20,20 | 14,15,20,21 | 14,15,20,21";
// Expected rates once the date falls in 2013: the normal group moves 14 to 15 and 20 to 21; ZZ and
// no-code rows again stay as they were.
const char* const newRates = "15,15,21,21 | 14,15,20,21 | 14,15,20,21";

// Fixture that builds account 5301 and reads back its rates, the trigger's bookings and the
// untouched neighbour account 5302.
class AccountTrigger : public ScriptsTest {
  protected:
    // The account with its rate rows, the carried advance 61020 (ZZ, at 14),
    // a re-rating row left from an earlier move and a row of the other
    // re-rating kind; and account 5302 of another client beside it.
    void makeAccount(const QString& status, const QString& duzp) {
        // The status and tax point date arrive as SQL literals, so "null" leaves either one empty.
        openAccount(5301, 1013, "'CZK'", duzp, status);
        // IDs start at 61001, so the UB rows take 61001 to 61004, ZZ 61005 to 61008 and the
        // no-code rows 61009 to 61012; rates() reads them back in those blocks of four.
        int id = 61000;
        for (const char* raster : {"'UB'", "'ZZ'", "null"})
            for (const char* dph : {"14", "15", "20", "21"})
                accountRow(++id, 5301, 1, 100, 100, "'CZK'", dph, raster);
        // The carried advance is the row the trigger re-rates: negative, ZZ, at 14, and tagged as
        // carried over from document 5002.
        accountRow(61020, 5301, 343, -1000, -40, "'EUR'", "14", "'ZZ'",
                   "'DPH 2012/2013 #D1415(5002#D1415)#TP(TUZ)'");
        // The register number is set apart from the other columns so that the bookings can be seen
        // to copy it: the expected re-rated rows carry 3.
        exec("update REC_CHECKDTL set CisloPokladny = 3 where ID = 61020");
        // Left from an earlier move into 2013; when the date moves back into 2012 this row and
        // 61031 are deleted, which the removed flag counts.
        accountRow(61030, 5301, 343, 1000, 40, "'EUR'", "14", "'ZZ'",
                   "'DPH 2012/2013 #Pz1415(61020#Pz1415)'");
        accountRow(61031, 5301, 343, 5, 5, "'CZK'", "14", "'ZZ'",
                   "'x DPH 2012/2013 #UB1415(7#UB1415)'");

        // A second account on the last day of 2012 whose rows must come out byte for byte the
        // same, so the trigger is seen to touch only the updated account.
        openAccount(5302, 1014, "'CZK'", QString::number(Day31Dec2012));
        accountRow(61101, 5302, 1, 100, 100, "'CZK'", "14", "'UB'");
        accountRow(61102, 5302, 1, 100, 100, "'CZK'", "20", "'UB'");
        accountRow(61103, 5302, 343, -10, -10, "'CZK'", "14", "'ZZ'",
                   "'DPH 2012/2013 #D1415(5004#D1415)'");
        accountRow(61104, 5302, 343, 10, 10, "'CZK'", "14", "'ZZ'",
                   "'DPH 2012/2013 #Pz1415(61103#Pz1415)'");
    }

    // Joins each block of four rates with commas and the blocks with " | ", matching the format of
    // initialRates.
    QString rates() {
        QStringList groups;
        for (int first : {61001, 61005, 61009})
            groups << rows(
                          QStringLiteral(
                              "select DPH from REC_CHECKDTL where ID between %1 and %2 order by ID")
                              .arg(first)
                              .arg(first + 3))
                          .join(QLatin1Char(','));
        return groups.join(QStringLiteral(" | "));
    }
    // Rows the trigger booked (the generator stands at 60100).
    QStringList booked() {
        // The two bookings of one advance share their SysInfo, so ordering by DPH puts the
        // reversal at 14 before the new booking at 15.
        return rows("select CisloUctu, CisloSluzby, CisloPokladny, Trzba, TrzbaGar, trim(Mena), "
                    "DPH, SysInfo "
                    "from REC_CHECKDTL where ID between 60101 and 60999 order by SysInfo, DPH");
    }
    QStringList otherAccount() {
        return rows("select * from REC_CHECKDTL where CisloUctu = 5302 order by ID");
    }
    // Used to check that the trigger adds exactly the bookings and removes exactly the two earlier
    // re-rating rows.
    int rowsOf(int account) {
        return number(
            QStringLiteral("select count(*) from REC_CHECKDTL where CisloUctu = %1").arg(account));
    }
};

// One row of the table below: the account's state before the update, an optional semaphore and the
// SET clause, with the expected rates and side effects.
struct UpdateCase {
    const char* name;
    const char* status; // before
    const char* duzp;   // before
    // Name inserted into TMP_SEM_TABLESYNCH before the update; only RGS and RPK stop the trigger,
    // while RPKX and XRGS do not, so the name must match exactly.
    const char* semaphore;
    const char* set;
    const char* rates;
    bool rerated; // the carried advance reversed at 14 % and booked again at 15 %
    bool removed; // the re-rating rows of earlier moves deleted
};

// Lets gtest print a failing case by its name and not as raw bytes of the struct.
void PrintTo(const UpdateCase& c, std::ostream* os) {
    *os << c.name;
}

// The case names show that -13515 falls in 2012 and -13514 in 2013, so a move between those two
// days crosses the boundary. Closing re-rates the rows in place; only a move into 2013 books the
// advance again, and only a move back into 2012 deletes the earlier re-rating rows.
const UpdateCase updateCases[] = {
    // Neither closing nor crossing the boundary: nothing.
    {"other column", "1", "-13515", nullptr, "Datum_PoslOper = 'NOW'", initialRates, false, false},
    {"reopened", "2", "-13515", nullptr, "Status = 1", initialRates, false, false},
    {"opened to in use", "0", "-13515", nullptr, "Status = 1", initialRates, false, false},
    {"closed account updated", "2", "-13515", nullptr, "Status = 2, Info = 'x'", initialRates,
     false, false},
    {"status 3 to 2", "3", "-13515", nullptr, "Status = 2", initialRates, false, false},
    {"no status to closed", "null", "-13515", nullptr, "Status = 2", initialRates, false, false},
    {"moved within 2012", "1", "-13526", nullptr, "REC_DUZP = -13515", initialRates, false, false},
    {"moved within 2013", "1", "-13514", nullptr, "REC_DUZP = -13500", initialRates, false, false},
    {"from none into 2013", "1", "null", nullptr, "REC_DUZP = -13514", initialRates, false, false},
    {"from 2013 to none", "1", "-13514", nullptr, "REC_DUZP = null", initialRates, false, false},
    {"from none into 2012", "1", "null", nullptr, "REC_DUZP = -13515", initialRates, false, false},
    {"from 2012 to none", "1", "-13515", nullptr, "REC_DUZP = null", initialRates, false, false},
    // Closing.
    {"closed in 2012", "1", "-13515", nullptr, "Status = 2", oldRates, false, false},
    {"closed from status 0 in 2013", "0", "-13514", nullptr, "Status = 2", newRates, false, false},
    {"closed without tax point date", "1", "null", nullptr, "Status = 2", newRates, false, false},
    {"closed under RGS", "1", "-13515", "RGS", "Status = 2", initialRates, false, false},
    {"closed under RPK", "1", "-13515", "RPK", "Status = 2", initialRates, false, false},
    {"closed under another semaphore", "1", "-13515", "RPKX", "Status = 2", oldRates, false, false},
    // Crossing the boundary.
    {"moved into 2013", "1", "-13515", nullptr, "REC_DUZP = -13514", newRates, true, false},
    {"moved far into 2013", "1", "-13600", nullptr, "REC_DUZP = -13000", newRates, true, false},
    {"moved back into 2012", "1", "-13514", nullptr, "REC_DUZP = -13515", oldRates, false, true},
    {"moved into 2013 under RGS", "1", "-13515", "RGS", "REC_DUZP = -13514", initialRates, false,
     false},
    {"moved into 2013 under RPK", "1", "-13515", "RPK", "REC_DUZP = -13514", initialRates, false,
     false},
    {"moved back under RPK", "1", "-13514", "RPK", "REC_DUZP = -13515", initialRates, false, false},
    {"moved into 2013 under another semaphore", "1", "-13515", "XRGS", "REC_DUZP = -13514",
     newRates, true, false},
    // Both at once: the closing, then the move.
    {"closed and moved into 2013", "1", "-13515", nullptr, "Status = 2, REC_DUZP = -13514",
     newRates, true, false},
    {"closed and moved back into 2012", "1", "-13514", nullptr, "Status = 2, REC_DUZP = -13515",
     oldRates, false, true},
    {"closed and moved under RPK", "1", "-13515", "RPK", "Status = 2, REC_DUZP = -13514",
     initialRates, false, false},
    {"closed and moved under RGS", "1", "-13514", "RGS", "Status = 2, REC_DUZP = -13515",
     initialRates, false, false},
};

// Joins the account fixture with the table of cases, so every entry runs as its own test.
class AccountUpdate : public AccountTrigger, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(AccountUpdate, ReratesOnlyWhenClosedOrCrossingTheBoundary) {
    const UpdateCase& c = GetParam();
    makeAccount(c.status, c.duzp);
    // Inserted before the update, so the trigger already sees the semaphore when it fires.
    if (c.semaphore)
        exec(QStringLiteral("insert into TMP_SEM_TABLESYNCH (SEMAPHORE_NAME) values ('%1')")
                 .arg(c.semaphore));
    // Confirms the starting state, so that a difference after the update can come only from the
    // trigger.
    ASSERT_EQ(rates(), initialRates);
    const QStringList other = otherAccount();
    const int before = rowsOf(5301);

    // A single UPDATE fires the trigger; with both columns in the SET clause the closing and the
    // move happen in that one firing.
    exec(QStringLiteral("update REC_CHECKHEAD set %1 where CisloUctu = 5301").arg(c.set));

    EXPECT_EQ(rates(), QLatin1String(c.rates));
    if (c.rerated) {
        const QString tag = QStringLiteral("DPH 2012/2013 #Pz1415(61020#Pz1415)#TP(TUZ)");
        // The reversal puts the advance back with its sign flipped at 14, and the new booking
        // repeats it at 15; the tag now names the advance row 61020.
        EXPECT_EQ(booked(), QStringList({"5301 | 343 | 3 | 1000 | 40 | EUR | 14 | " + tag,
                                         "5301 | 343 | 3 | -1000 | -40 | EUR | 15 | " + tag}));
    } else {
        EXPECT_EQ(booked(), QStringList());
    }
    EXPECT_EQ(number("select count(*) from REC_CHECKDTL where ID in (61030, 61031)"),
              c.removed ? 0 : 2);
    // Example: "moved back into 2012" deletes 61030 and 61031 and books nothing, so 5301 ends with
    // two rows fewer than before.
    EXPECT_EQ(rowsOf(5301), before + (c.rerated ? 2 : 0) - (c.removed ? 2 : 0));
    // The carried advance itself never changes.
    EXPECT_EQ(rows("select Trzba, TrzbaGar, DPH from REC_CHECKDTL where ID = 61020"),
              QStringList({"-1000 | -40 | 14"}));
    // Compares every column of account 5302 against the copy taken before the update.
    EXPECT_EQ(otherAccount(), other);
}

// gtest test names allow only letters, digits and underscores, and the case names hold blanks, so
// each case is named by its index; PrintTo shows the readable name.
INSTANTIATE_TEST_SUITE_P(Cases, AccountUpdate, ::testing::ValuesIn(updateCases),
                         [](const ::testing::TestParamInfo<UpdateCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

// Only 61020 and 61021 are carried advances that get booked again. 61022 has a normal raster and
// is re-rated in place; the others are left out because of their rate, an ID of 0 or below, or
// SysInfo without the carried-over tag.
TEST_F(AccountTrigger, OnlyPositiveCarriedAdvancesOutsideVatAt14AreRerated) {
    openAccount(5301, 1013, "'CZK'", QString::number(Day31Dec2012));
    const QString tag = QStringLiteral("'DPH 2012/2013 #D1415(5002#D1415)'");
    // Stays at 14 itself; the re-rating is booked as new rows.
    accountRow(61020, 5301, 343, -1000, -1000, "'CZK'", "14", "'ZZ'", tag); // re-rated
    accountRow(61021, 5301, 344, -200, -8, "'EUR'", "14", "null", tag); // no raster code: re-rated
    accountRow(61022, 5301, 343, -300, -300, "'CZK'", "14", "'UB'", tag);        // takes 15 itself
    accountRow(61023, 5301, 343, -400, -400, "'CZK'", "15", "'ZZ'", tag);        // not at 14
    accountRow(0, 5301, 343, -500, -500, "'CZK'", "14", "'ZZ'", tag);            // ID 0
    accountRow(-5, 5301, 343, -600, -600, "'CZK'", "14", "'ZZ'", tag);           // negative ID
    accountRow(61024, 5301, 343, -700, -700, "'CZK'", "14", "'ZZ'", "'Zaloha'"); // not carried over
    const QStringList original =
        rows("select ID, DPH, SysInfo from REC_CHECKDTL where CisloUctu = 5301 order by ID");

    exec("update REC_CHECKHEAD set REC_DUZP = -13514 where CisloUctu = 5301");

    // Each tag names the advance it re-rates, so the bookings of the two advances sort apart by
    // SysInfo.
    const QString pz20 = QStringLiteral("DPH 2012/2013 #Pz1415(61020#Pz1415)#TP(TUZ)");
    const QString pz21 = QStringLiteral("DPH 2012/2013 #Pz1415(61021#Pz1415)#TP(TUZ)");
    EXPECT_EQ(booked(), QStringList({"5301 | 343 | 2 | 1000 | 1000 | CZK | 14 | " + pz20,
                                     "5301 | 343 | 2 | -1000 | -1000 | CZK | 15 | " + pz20,
                                     "5301 | 344 | 2 | 200 | 8 | EUR | 14 | " + pz21,
                                     "5301 | 344 | 2 | -200 | -8 | EUR | 15 | " + pz21}));
    // The bookings lie between 60101 and 60999, so this filter shows only the original rows,
    // including IDs 0 and -5.
    EXPECT_EQ(rows("select ID, DPH from REC_CHECKDTL where CisloUctu = 5301 and (ID < 60000 or ID "
                   "> 61000) order by ID"),
              QStringList({"-5 | 14", "0 | 14", "61020 | 14", "61021 | 14", "61022 | 15",
                           "61023 | 15", "61024 | 14"}));

    // Back into 2012: the bookings go, and the rows are as they were.
    exec("update REC_CHECKHEAD set REC_DUZP = -13515 where CisloUctu = 5301");
    // Moving back removes the bookings and returns 61022 to 14, so the full rows match the
    // snapshot taken before the first move.
    EXPECT_EQ(booked(), QStringList());
    EXPECT_EQ(rows("select ID, DPH, SysInfo from REC_CHECKDTL where CisloUctu = 5301 order by ID"),
              original);

    // And once more into 2013: one pair per advance again, not two.
    exec("update REC_CHECKHEAD set REC_DUZP = -13514 where CisloUctu = 5301");
    // Four rows means the earlier pairs were deleted, not kept beside the new ones.
    EXPECT_EQ(booked().size(), 4);
}

// The booking procedure is replaced by one that stores IUsr as given, so the test reads the user
// the trigger hands over and not one the procedure works out itself.
TEST_F(AccountTrigger, BookingsCarryTheConnectedUser) {
    // A hotel whose booking procedure records the user exactly as it is
    // passed, a null one included.
    ASSERT_TRUE(runner_->execute(
        "CREATE OR ALTER PROCEDURE REC_CheckDtlInsert2 (ICisloSluzby INTEGER, ICisloUctu INTEGER, "
        "ICisloPokladny INTEGER, ICisloRezervace INTEGER, IDatum TIMESTAMP, IDatumPlneni "
        "TIMESTAMP, "
        "IPocet DOUBLE PRECISION, IPocetOsob INTEGER, ICastka NUMERIC(15,2), ICastkaCizi "
        "NUMERIC(15,2), "
        "IMena VARCHAR(3), INazev VARCHAR(80), IPoznamka VARCHAR(250), ISysInfo VARCHAR(250), "
        "IInfo VARCHAR(250), "
        "ITypPlneni VARCHAR(3), ICisloDokladu VARCHAR(20), IUsr VARCHAR(31))\r\n"
        "RETURNS (OResultID INTEGER)\r\nAS\r\nBEGIN\r\n"
        "  OResultID = GEN_ID(REC_CheckDtl, 1);\r\n"
        "  insert into REC_CHECKDTL (ID, CisloUctu, CisloSluzby, Trzba, TrzbaGar, Mena, SysInfo, "
        "Usr)\r\n"
        "    values (:OResultID, :ICisloUctu, :ICisloSluzby, :ICastka, :ICastkaCizi, :IMena, "
        ":ISysInfo, :IUsr);\r\n"
        "END"))
        << lastEngineError();
    // Last day of 2012, so each move to -13514 below crosses into 2013 and books the advance
    // again.
    openAccount(5301, 1013, "'CZK'", QString::number(Day31Dec2012));
    accountRow(61020, 5301, 343, -1000, -1000, "'CZK'", "14", "'ZZ'",
               "'DPH 2012/2013 #D1415(5002#D1415)'");

    // The user who runs the update, and the Usr value expected in both bookings, where <null>
    // stands for an empty column.
    struct Case {
        const char* user;
        const char* recorded;
    };
    // A name longer than the 15 characters the bookings take is left out,
    // and the account can still be updated.
    const Case cases[] = {
        {"SYSDBA", "SYSDBA"}, {"RECEPCE", "RECEPCE"}, {"RECEPCE_NOCNI_SMENA", "<null>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        // SYSDBA already has every right; the other users get rights before they update the
        // account.
        if (QLatin1String(c.user) != QLatin1String("SYSDBA"))
            grantEverythingTo(c.user);
        // Moving back into 2012 as SYSDBA first clears the previous pass's bookings, so each pass
        // starts from none and crosses the boundary again.
        exec("update REC_CHECKHEAD set REC_DUZP = -13515 where CisloUctu = 5301");
        ASSERT_EQ(booked(), QStringList());

        // The update that crosses into 2013 runs as the case's user, so that user is the connected
        // one when the trigger books.
        ASSERT_TRUE(
            execAs(c.user, "update REC_CHECKHEAD set REC_DUZP = -13514 where CisloUctu = 5301"));

        // Ordered by amount, so the reversal (-1000) comes before the rebooking (1000); both must
        // carry the same user.
        EXPECT_EQ(rows("select Trzba, coalesce(Usr, '<null>') from REC_CHECKDTL where ID between "
                       "60101 and 60999 "
                       "order by Trzba"),
                  QStringList({QStringLiteral("-1000 | %1").arg(c.recorded),
                               QStringLiteral("1000 | %1").arg(c.recorded)}));
    }
}

} // namespace

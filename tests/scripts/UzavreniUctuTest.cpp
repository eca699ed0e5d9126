// REC_DPH_UzavreniUctu: closing an account at 31.12.2012 and carrying its
// balance over to the client's open account.

#include "ScriptsFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The procedure alone: the account VAT trigger is switched off, so that the
// rows and entries are exactly those the procedure books.
class AccountClosing : public ScriptsTest {
  protected:
    // The trigger is switched off only after ScriptsTest::SetUp has installed the scripts without
    // failure.
    void SetUp() override {
        ScriptsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        setTriggerActive(false);
    }

    // The procedure is selected from and returns one value: the account that receives the balance.
    // number parses it and gives 0 on refusal.
    int close(int account) {
        return number(
            QStringLiteral("select * from REC_DPH_UzavreniUctu(%1, \"31.12.2012\")").arg(account));
    }

    // The account rows the procedure added: the generator stands at 60100, the
    // fixtures here use 61000 and above.
    QStringList bookedRows(int account) {
        return rows(
            QStringLiteral(
                "select CisloSluzby, CisloPokladny, Trzba, TrzbaGar, trim(Mena), DPH, SysInfo, Usr "
                "from REC_CHECKDTL where CisloUctu = %1 and ID between 60101 and 60999 order by ID")
                .arg(account));
    }
    // The cash-journal entries the procedure added (generator at 80100).
    QStringList entries(int account) {
        // The day column is DatumPrvniOperace minus midnight of 31.12.2012, in days; 0.5 is noon
        // of that day.
        return rows(
            QStringLiteral(
                "select CisloSluzby, CisloPokladny, Castka, CastkaCizi, trim(Mena), Rastr, TypFin, "
                "KodOperace, DatumPrvniOperace - cast('31.12.2012' as timestamp), Usr "
                "from REC_PoklDenik where CisloUctu = %1 and ID between 80101 and 80999 order by "
                "ID")
                .arg(account));
    }
    // Shows status, tax point as a day number, closing desk (-1 when none) and closing time. A
    // closing time within 0.01 day (14.4 minutes) of now shows as "now", and none shows as "-".
    QString header(int account) {
        return rows(QStringLiteral(
                        "select CisloKlienta, Status, REC_DUZP, coalesce(CisloPokladnyUZ, -1), "
                        "iif(abs(DATUM_UZAVRENI - cast('NOW' as timestamp)) < 0.01, 'now', "
                        "coalesce(cast(DATUM_UZAVRENI as varchar(30)), '-')) "
                        "from REC_CHECKHEAD where CisloUctu = %1")
                        .arg(account))
            .join(QLatin1Char('\n'));
    }
};

// One credit to carry: the client, the account currency as plain text, and the advance paid in
// home and account currency.
struct CreditCase {
    const char* name;
    int client;
    const char* mena;
    double paidHome, paidForeign; // the advance paid
};

TEST_F(AccountClosing, CreditIsCancelledOnTheOldAccountAndCarriedToTheNewOne) {
    // Whatever rate the advance service gives, the carried rows are at 14.
    exec("update cissluz set dph = 20 where CisloSluzby = 343");
    const CreditCase cases[] = {
        {"home currency", 1013, "CZK", 1000, 1000},
        {"euro (25.14 CZK today)", 1012, "EUR", 25140, 1000},
    };
    // Accounts 5201 and 5202 are used in turn. The payment ID 80200 + account (e.g. 85401) lies
    // outside the 80101–80999 range that entries reads, so the advance itself is never listed as a
    // booking.
    int account = 5200;
    for (const CreditCase& c : cases) {
        SCOPED_TRACE(c.name);
        ++account;
        const QString mena = QStringLiteral("'%1'").arg(QLatin1String(c.mena));
        openAccount(account, c.client, mena, "null");
        payment(80200 + account, account, c.paidHome, c.paidForeign, mena);
        // A payment is a credit, so the balance in account currency is the foreign amount negated.
        ASSERT_EQ(balanceInAccountCurrency(account), -c.paidForeign);
        // The new account should take the next value of REC_CheckHead, which is read here without
        // advancing it.
        const int expectedNew = generator("REC_CheckHead") + 1;
        const int entriesBefore = number("select count(*) from REC_PoklDenik");

        const int newAccount = close(account);

        EXPECT_EQ(newAccount, expectedNew);
        const QString tag = QStringLiteral("DPH 2012/2013 #D1415(%1#D1415)#TP(TUZ)").arg(account);
        // The old account gets one row of service 343 at rate 14, with the advance positive in
        // both currencies and tagged with the old account number; the new account gets the same
        // row negated.
        EXPECT_EQ(bookedRows(account),
                  QStringList({QStringLiteral("343 | 2 | %1 | %2 | %3 | 14 | %4 | SYSDBA")
                                   .arg(c.paidHome)
                                   .arg(c.paidForeign)
                                   .arg(QLatin1String(c.mena), tag)}));
        EXPECT_EQ(bookedRows(newAccount),
                  QStringList({QStringLiteral("343 | 2 | %1 | %2 | %3 | 14 | %4 | SYSDBA")
                                   .arg(-c.paidHome)
                                   .arg(-c.paidForeign)
                                   .arg(QLatin1String(c.mena), tag)}));
        // A credit is moved by account rows only; the cash journal gains no entry.
        EXPECT_EQ(number("select count(*) from REC_PoklDenik"), entriesBefore);

        // The old account is closed at 31.12.2012 by desk 2 just now; the new one is open from
        // 1.1.2013 with no closing desk or time.
        EXPECT_EQ(header(account), QStringLiteral("%1 | 2 | -13515 | 2 | now").arg(c.client));
        EXPECT_EQ(header(newAccount), QStringLiteral("%1 | 1 | -13514 | -1 | -").arg(c.client));
        EXPECT_EQ(balance(account), 0);
        EXPECT_EQ(balanceInAccountCurrency(account), 0);
        EXPECT_EQ(balanceInAccountCurrency(newAccount), -c.paidForeign);
    }
}

// One debt to carry: statements that prepare it, the account and its balance in home and account
// currency, and the service, raster and currency text expected on the journal entries.
struct DebitCase {
    const char* name;
    std::vector<const char*> setup; // run first
    int account;
    double home, foreign; // the balance
    const char* service;  // of the payments
    const char* raster;
    const char* mena; // of the entries, trimmed
};

TEST_F(AccountClosing, DebitIsPaidOnTheOldAccountAndPutOnTheNewOne) {
    // The first case writes account 5201 itself, and the other three use the sample hotel's
    // accounts 5003, 5001 and 5005 with the balances given. All cases share one database, and each
    // setup stays in force.
    const DebitCase cases[] = {
        {"home currency",
         {"insert into REC_CHECKHEAD (CisloUctu, CisloKlienta, Status, Mena) values (5201, 1008, "
          "1, 'CZK')",
          "insert into REC_CHECKDTL (ID, CisloUctu, CisloSluzby, Trzba, TrzbaGar, Mena, DPH, "
          "KODRASTRU) "
          "values (61001, 5201, 10, 925.5, 925.5, 'CZK', 20, 'MB')"},
         5201,
         925.5,
         925.5,
         "101",
         "PH",
         "CZK"},
        {"euro account 5003", {}, 5003, 1005.6, 40, "150", "PV", "EUR"},
        {"account 5001 without currency", {}, 5001, 925.5, 925.5, "150", "PV", "<null>"},
        {"account with empty currency",
         {"update REC_CHECKHEAD set Mena = '' where CisloUctu = 5005"},
         5005,
         3650,
         3650,
         "150",
         "PV",
         ""},
    };
    for (const DebitCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* sql : c.setup)
            exec(sql);
        // The balance is checked first, so a wrong sample account stops the case before anything
        // is closed.
        ASSERT_EQ(balanceInAccountCurrency(c.account), c.foreign);
        // The client's cash desk is the one the entries are expected to carry.
        const int desk = number(
            QStringLiteral("select CisloPokladny from REC_MM_KLIENT K join REC_CHECKHEAD H on "
                           "H.CisloKlienta = K.CisloKlienta where CisloUctu = %1")
                .arg(c.account));

        const int newAccount = close(c.account);

        // Paid at noon of the closing day; owed again from noon of the next.
        const QString entry = QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | 1 | R | %7 | SYSDBA");
        // The old account gets a payment of the whole balance; the new account gets the same entry
        // negated, so it owes the balance again.
        EXPECT_EQ(entries(c.account),
                  QStringList({entry.arg(c.service).arg(desk).arg(c.home).arg(c.foreign).arg(
                      QLatin1String(c.mena), QLatin1String(c.raster), "0.5")}));
        EXPECT_EQ(entries(newAccount),
                  QStringList({entry.arg(c.service)
                                   .arg(desk)
                                   .arg(-c.home)
                                   .arg(-c.foreign)
                                   .arg(QLatin1String(c.mena), QLatin1String(c.raster), "1.5")}));
        // The carry-over tag, then the account-currency tag of the entry.
        for (int account : {c.account, newAccount}) {
            const QStringList texts =
                rows(QStringLiteral("select SysInfo from REC_PoklDenik where CisloUctu = %1 and ID "
                                    "between 80101 and 80999")
                         .arg(account));
            // Exactly one carry-over entry per account is expected in the procedure's ID range.
            ASSERT_EQ(texts.size(), 1);
            EXPECT_EQ(withoutAccountCurrencyTag(texts[0]),
                      QStringLiteral("DPH 2012/2013 #D1415(%1#D1415)").arg(c.account));
            // The value_or fallback makes a missing or unreadable tag fail the comparison.
            EXPECT_NEAR(accountCurrencyTag(texts[0]).value_or(-1e9),
                        account == c.account ? c.foreign : -c.foreign, 1e-9);
        }
        // A debt moves by journal entries only, so no account row is booked on the new account.
        EXPECT_EQ(bookedRows(newAccount), QStringList());
        EXPECT_EQ(balance(c.account), 0);
        EXPECT_EQ(balanceInAccountCurrency(c.account), 0);
        EXPECT_NEAR(balance(newAccount), c.home, 1e-9);
        EXPECT_NEAR(balanceInAccountCurrency(newAccount), c.foreign, 1e-9);
        EXPECT_EQ(
            value(QStringLiteral(
                      "select Status || ' ' || REC_DUZP from REC_CHECKHEAD where CisloUctu = %1")
                      .arg(c.account)),
            "2 -13515");
        EXPECT_EQ(
            value(QStringLiteral(
                      "select Status || ' ' || REC_DUZP from REC_CHECKHEAD where CisloUctu = %1")
                      .arg(newAccount)),
            "1 -13514");
    }
    // The euro account's exchange-rate difference stays on it (1007.20 CZK
    // booked, 1005.60 paid).
    EXPECT_EQ(bookedRows(5003),
              QStringList({"160 | 3 | -1.6 | 0 | EUR | 0 | KURZOVY ROZDIL#TP(TUZ) | SYSDBA"}));
}

TEST_F(AccountClosing, ZeroBalanceCarriesNothingButClosesAndOpens) {
    openAccount(5201, 1013, "'CZK'", "null");
    accountRow(61001, 5201, 10, 100, 100, "'CZK'", "20", "'MB'");
    payment(81001, 5201, 100, 100, "'CZK'");
    // With 100 charged and 100 paid the balance is zero: nothing is booked, yet the account is
    // still closed and a new one opened.
    const int newAccount = close(5201);
    EXPECT_EQ(newAccount, 5101);
    EXPECT_EQ(bookedRows(5201), QStringList());
    EXPECT_EQ(bookedRows(newAccount), QStringList());
    EXPECT_EQ(entries(5201), QStringList());
    EXPECT_EQ(entries(newAccount), QStringList());
    EXPECT_EQ(header(5201), "1013 | 2 | -13515 | 2 | now");
    EXPECT_EQ(header(newAccount), "1013 | 1 | -13514 | -1 | -");
}

TEST_F(AccountClosing, ReturnsTheClientsOpenAccountThatTheHotelFinds) {
    // The client already has an open account with a lower number: that one
    // receives the balance and no account is opened.
    openAccount(5201, 1013, "'CZK'", "null", "0");
    openAccount(5202, 1013, "'CZK'", "null");
    accountRow(61001, 5202, 10, 300, 300, "'CZK'", "20", "'MB'");
    // The account count is taken before closing, to show that no account is added.
    const int accounts = number("select count(*) from REC_CHECKHEAD");

    EXPECT_EQ(close(5202), 5201);
    EXPECT_EQ(number("select count(*) from REC_CHECKHEAD"), accounts);
    EXPECT_EQ(balance(5201), 300);
    // The found account is set open with tax point 1.1.2013, as a newly opened account would be.
    EXPECT_EQ(header(5201), "1013 | 1 | -13514 | -1 | -");
}

// The account currency as an SQL literal, an optional statement to run first, and the service
// expected on the residue row.
struct ResidueServiceCase {
    const char* name;
    const char* mena;
    const char* setup; // or null
    const char* service;
};

TEST_F(AccountClosing, ResidueIsClearedWithTheConfiguredService) {
    // 100 charged but 100.01 in the account currency: the whole 100.01 is
    // paid, and -0.01 remains in home currency.
    const ResidueServiceCase cases[] = {
        {"home currency: rounding service", "'CZK'", nullptr, "171"},
        {"home currency, rounding service empty", "'CZK'",
         "update VLH_KONFIG set HodnotaCZ = null where Item = 'REC_ZO_Polozka'", "170"},
        {"home currency without rounding service", "'CZK'",
         "delete from VLH_KONFIG where Item = 'REC_ZO_Polozka'", "170"},
        {"no currency: balancing service", "null", nullptr, "170"},
        {"empty currency: balancing service", "''", nullptr, "170"},
    };
    // Setups are not undone: the third case deletes the item the second emptied, and the last two
    // cases run without it.
    int account = 5200;
    for (const ResidueServiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setup)
            exec(c.setup);
        ++account;
        openAccount(account, 1013, c.mena, "null");
        // The charge row's ID is 61000 + account, e.g. 66201 for account 5201.
        accountRow(61000 + account, account, 10, 100, 100.01, c.mena, "20", "'MB'");

        EXPECT_NE(close(account), 0);
        // In the expected row the currency literal loses its quotes; null shows as "<null>" and ''
        // as empty.
        EXPECT_EQ(
            bookedRows(account),
            QStringList(
                {QStringLiteral(
                     "%1 | 2 | 0.01 | 0 | %2 | 14 | DPH ~DH~ 2012/2013 #TP(TUZ) | SYSDBA")
                     .arg(QLatin1String(c.service),
                          QString(c.mena) == "null" ? "<null>" : QString(c.mena).remove('\''))}));
        EXPECT_EQ(balance(account), 0);
        // The bookings of this closing are done; the next case starts anew.
        exec(QStringLiteral("update REC_CHECKHEAD set Status = 2 where CisloKlienta = 1013"));
    }
}

// What the exchange-rate difference leaves over decides the residue row. The
// hotel's balances are rounded to hundredths, so the hotel here reports
// exactly the residue planned for the account once its exchange-rate
// difference has been booked.
class ClosingResidue : public AccountClosing {
  protected:
    // Replaces REC_KurzovyRozdil and both balance procedures. The first copies the account's
    // planned residue from TEST_PLAN into TEST_ZBYTEK, and the other two sum TEST_ZBYTEK. Before
    // closing, the balance is therefore 0; after the exchange-rate step it is the planned residue,
    // returned as NUMERIC(15,2).
    void SetUp() override {
        AccountClosing::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The procedure bodies use CR LF line ends, as the scripts themselves are sent.
        for (const char* sql : {
                 "create table TEST_PLAN (CisloUctu integer, Domaci double precision, Cizi double "
                 "precision)",
                 "create table TEST_ZBYTEK (CisloUctu integer, Domaci double precision, Cizi "
                 "double precision)",
                 "CREATE OR ALTER PROCEDURE REC_KurzovyRozdil (ICisloUctu INTEGER, IUsr "
                 "VARCHAR(31))\r\nAS\r\nBEGIN\r\n"
                 "  insert into TEST_ZBYTEK select CisloUctu, Domaci, Cizi from TEST_PLAN where "
                 "CisloUctu = :ICisloUctu;"
                 "\r\nEND",
                 "CREATE OR ALTER PROCEDURE REC_ZustatekUctu (ICisloUctu INTEGER) RETURNS "
                 "(OZustatek NUMERIC(15,2))\r\n"
                 "AS\r\nBEGIN\r\n  select coalesce(sum(Domaci), 0) from TEST_ZBYTEK where "
                 "CisloUctu = :ICisloUctu "
                 "into :OZustatek;\r\n  SUSPEND;\r\nEND",
                 "CREATE OR ALTER PROCEDURE REC_ZustatekUctuG (ICisloUctu INTEGER) RETURNS "
                 "(OZustatek NUMERIC(15,2))\r\n"
                 "AS\r\nBEGIN\r\n  select coalesce(sum(Cizi), 0) from TEST_ZBYTEK where CisloUctu "
                 "= :ICisloUctu "
                 "into :OZustatek;\r\n  SUSPEND;\r\nEND",
             })
            ASSERT_TRUE(runner_->execute(sql)) << sql << "\n" << lastEngineError();
    }
};

// The account currency literal, the residue planned in home and account currency, and whether a
// row is booked and with which service.
struct ResidueCase {
    const char* mena;
    double home, foreign;
    bool booked;
    const char* service;
};

TEST_F(ClosingResidue, AboveHalfAHellerInEitherCurrencyIsBooked) {
    // 0.005 in either currency, or with opposite signs, books nothing; 0.0051 books a row with
    // service 171 on a CZK account. On the euro account, 0.006 at home books service 170, while
    // 0.004 in both books nothing.
    const ResidueCase cases[] = {
        {"'CZK'", 0.005, 0, false, nullptr},  {"'CZK'", -0.005, 0, false, nullptr},
        {"'CZK'", 0, 0.005, false, nullptr},  {"'CZK'", 0.005, -0.005, false, nullptr},
        {"'CZK'", 0.0051, 0, true, "171"},    {"'CZK'", -0.0051, 0, true, "171"},
        {"'CZK'", 0, 0.0051, true, "171"},    {"'CZK'", 0, -0.0051, true, "171"},
        {"'EUR'", 0.006, 0.004, true, "170"}, {"'EUR'", 0.004, 0.004, false, nullptr},
    };
    int account = 5200;
    for (const ResidueCase& c : cases) {
        // The new account of the previous case is closed: every case opens one.
        exec(QStringLiteral("update REC_CHECKHEAD set Status = 2 where CisloKlienta = 1013"));
        ++account;
        SCOPED_TRACE(testing::Message() << c.mena << " " << c.home << " " << c.foreign);
        openAccount(account, 1013, c.mena, "null");
        // The plan is stored before closing, and the replaced REC_KurzovyRozdil copies it when the
        // closing calls it.
        exec(QStringLiteral("insert into TEST_PLAN values (%1, %2, %3)")
                 .arg(account)
                 .arg(c.home, 0, 'f', 4)
                 .arg(c.foreign, 0, 'f', 4));

        // The returned account is not checked here; only the rows on the closed account are.
        close(account);

        const QStringList booked =
            rows(QStringLiteral("select CisloSluzby, Trzba, TrzbaGar, DPH, SysInfo from "
                                "REC_CHECKDTL where CisloUctu = %1")
                     .arg(account));
        if (!c.booked) {
            EXPECT_EQ(booked, QStringList());
            continue;
        }
        ASSERT_EQ(booked.size(), 1);
        EXPECT_EQ(booked[0].section(" | ", 0, 0), QLatin1String(c.service));
        // The row books the residue negated so that it clears the balance; a plan of 0.0051 gives
        // Trzba -0.0051.
        EXPECT_NEAR(booked[0].section(" | ", 1, 1).toDouble(), -c.home, 1e-9);
        EXPECT_NEAR(booked[0].section(" | ", 2, 2).toDouble(), -c.foreign, 1e-9);
        EXPECT_EQ(booked[0].section(" | ", 3), "14 | DPH ~DH~ 2012/2013 #TP(TUZ)");
    }
}

// One setup statement and the desk expected on the closing, as rows shows it.
struct DeskCase {
    const char* name;
    const char* setup;
    const char* desk; // "<null>" for none
};

TEST_F(AccountClosing, CashDeskIsTheClientsIfItExistsElseReceptionElseAnyPositive) {
    const DeskCase cases[] = {
        {"client's desk", "update REC_MM_KLIENT set CisloPokladny = 3 where CisloKlienta = 1013",
         "3"},
        {"client's desk 0 exists",
         "update REC_MM_KLIENT set CisloPokladny = 0 where CisloKlienta = 1013", "0"},
        {"unknown desk: lowest reception desk",
         "update REC_MM_KLIENT set CisloPokladny = 7 where CisloKlienta = 1013", "2"},
        {"no desk: lowest reception desk",
         "update REC_MM_KLIENT set CisloPokladny = null where CisloKlienta = 1013", "2"},
        {"no reception desk: lowest positive desk",
         "update VLH_BU set BU_TYPE = 'P' where BU_TYPE = 'R'", "1"},
        {"no desk at all", "delete from VLH_BU", "<null>"},
    };
    // Setups stay in force: the fifth turns every reception desk into type P and the last deletes
    // all desks, so they run after the cases that need those desks.
    int account = 5200;
    for (const DeskCase& c : cases) {
        SCOPED_TRACE(c.name);
        exec(c.setup);
        ++account;
        openAccount(account, 1013, "'CZK'", "null");
        // A payment of 10 gives a credit to carry, so both accounts get a booked row whose desk is
        // checked.
        payment(80200 + account, account, 10, 10, "'CZK'");

        const int newAccount = close(account);

        EXPECT_EQ(
            rows(QStringLiteral("select CisloPokladnyUZ from REC_CHECKHEAD where CisloUctu = %1")
                     .arg(account)),
            QStringList({c.desk}));
        // The carried rows on the old and the new account take the same desk as the closing.
        EXPECT_EQ(rows(QStringLiteral("select CisloPokladny from REC_CHECKDTL where CisloUctu in "
                                      "(%1, %2) and ID > 60100")
                           .arg(account)
                           .arg(newAccount)),
                  QStringList({c.desk, c.desk}));
        // The new account is closed so that the next case's closing opens another one.
        exec(QStringLiteral("update REC_CHECKHEAD set Status = 2 where CisloUctu = %1")
                 .arg(newAccount));
    }
}

TEST_F(AccountClosing, BookingsCarryTheConnectedUser) {
    // RECEPCE gets rights on every object, so the procedure can run on that user's own connection.
    grantEverythingTo("RECEPCE");
    openAccount(5201, 1013, "'CZK'", "null");
    // Account 5201 owes 50 and is carried by journal entries; 5202 has paid 70 and is carried by
    // account rows.
    accountRow(61001, 5201, 10, 50, 50, "'CZK'", "20", "'MB'");
    openAccount(5202, 1014, "'CZK'", "null");
    payment(81002, 5202, 70, 70, "'CZK'");

    ASSERT_TRUE(execAs("RECEPCE", "execute procedure REC_DPH_UzavreniUctu(5201, '31.12.2012')"));
    ASSERT_TRUE(execAs("RECEPCE", "execute procedure REC_DPH_UzavreniUctu(5202, '31.12.2012')"));
    // Each closing books one item on the old and one on the new account, so there are two entries
    // and two rows, all with the connected user.
    EXPECT_EQ(value("select count(*) || ' ' || list(distinct Usr) from REC_PoklDenik "
                    "where SysInfo like 'DPH 2012/2013 #D1415(%'"),
              "2 RECEPCE");
    EXPECT_EQ(value("select count(*) || ' ' || list(distinct Usr) from REC_CHECKDTL "
                    "where SysInfo like 'DPH 2012/2013 #D1415(%'"),
              "2 RECEPCE");
}

// With the account VAT trigger in place, as after step 6.
using AccountClosingWithTrigger = ScriptsTest;

// The case name and the old account's tax point as an SQL literal: null or a day number.
struct TriggerCase {
    const char* name;
    const char* duzp; // of the old account before
};

TEST_F(AccountClosingWithTrigger, OldAccountEndsAt2012RatesAndTheNewOneReratesItsAdvance) {
    const TriggerCase cases[] = {
        {"no tax point date", "null"},
        {"tax point date 31.12.2012", "-13515"},
        {"tax point date 1.1.2013", "-13514"},
        {"tax point date 20.12.2012", "-13526"},
    };
    int account = 5200;
    for (const TriggerCase& c : cases) {
        SCOPED_TRACE(c.name);
        ++account;
        // Each case gets its own block of ten IDs: 5201 uses 61011 to 61015, and 5202 uses 61021
        // to 61025.
        const int first = 61000 + 10 * (account - 5200);
        openAccount(account, 1013, "'CZK'", c.duzp);
        // Five rows of 100 against a payment of 5000 leave a credit of 4500 to carry.
        accountRow(first + 1, account, 1, 100, 100, "'CZK'", "15", "'UB'");
        accountRow(first + 2, account, 10, 100, 100, "'CZK'", "21", "'MB'");
        accountRow(first + 3, account, 1, 100, 100, "'CZK'", "14", "'UB'");
        accountRow(first + 4, account, 3, 100, 100, "'CZK'", "15", "'ZZ'");
        accountRow(first + 5, account, 12, 100, 100, "'CZK'", "20", "'WE'");
        payment(80200 + account, account, 5000, 5000, "'CZK'");

        // In the check below, the iif shows fixture rows by their offset 1 to 5 and the
        // generator-numbered carried row as 0. The rows at 2013 rates (15 on UB, 21 on MB) come
        // back at 14 and 20, while the ZZ row keeps 15.
        const int newAccount = number(
            QStringLiteral("select * from REC_DPH_UzavreniUctu(%1, \"31.12.2012\")").arg(account));

        // Old account: the rates of 2012, advance rows (ZZ) untouched, the
        // carried credit at 14, and no re-rating rows left behind.
        // (The carried row's ID comes from the generator, below the fixture's.)
        EXPECT_EQ(
            rows(QStringLiteral(
                     "select iif(ID > %2, ID - %2, 0), Trzba, DPH, SysInfo from REC_CHECKDTL "
                     "where CisloUctu = %1 order by ID")
                     .arg(account)
                     .arg(first)),
            QStringList({QStringLiteral("0 | 4500 | 14 | DPH 2012/2013 #D1415(%1#D1415)#TP(TUZ)")
                             .arg(account),
                         "1 | 100 | 14 | ", "2 | 100 | 20 | ", "3 | 100 | 14 | ", "4 | 100 | 15 | ",
                         "5 | 100 | 20 | "}));
        EXPECT_EQ(
            value(QStringLiteral(
                      "select Status || ' ' || REC_DUZP from REC_CHECKHEAD where CisloUctu = %1")
                      .arg(account)),
            "2 -13515");
        EXPECT_EQ(balance(account), 0);

        // New account: the carried credit at 14, reversed at 14 and booked
        // again at 15, the pair tagged with the carried row's ID.
        const int carried = number(
            QStringLiteral("select ID from REC_CHECKDTL where CisloUctu = %1 and SysInfo like "
                           "'DPH 2012/2013 #D1415(%%'")
                .arg(newAccount));
        // The re-rating pair is tagged with the ID of the carried row on the new account, read
        // just above.
        const QString rerating =
            QStringLiteral("DPH 2012/2013 #Pz1415(%1#Pz1415)#TP(TUZ)").arg(carried);
        EXPECT_EQ(
            rows(QStringLiteral(
                     "select CisloSluzby, Trzba, DPH, KODRASTRU, SysInfo from REC_CHECKDTL "
                     "where CisloUctu = %1 order by ID")
                     .arg(newAccount)),
            QStringList(
                {QStringLiteral("343 | -4500 | 14 | ZZ | DPH 2012/2013 #D1415(%1#D1415)#TP(TUZ)")
                     .arg(account),
                 "343 | 4500 | 14 | ZZ | " + rerating, "343 | -4500 | 15 | ZZ | " + rerating}));
        EXPECT_EQ(
            value(QStringLiteral(
                      "select Status || ' ' || REC_DUZP from REC_CHECKHEAD where CisloUctu = %1")
                      .arg(newAccount)),
            "1 -13514");
        // The reversal and the re-booking cancel out, so the new account still holds the 4500
        // credit.
        EXPECT_EQ(balance(newAccount), -4500);
        // Closing the new account makes the next case's closing open another one.
        exec(QStringLiteral("update REC_CHECKHEAD set Status = 2 where CisloUctu = %1")
                 .arg(newAccount));
    }
}

} // namespace

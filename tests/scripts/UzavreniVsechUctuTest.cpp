// REC_DPH_UZAVRENIVSECHUCTU: every account open when it starts is closed at
// the date, each through the account closing procedure.

#include "ScriptsFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class CloseAllAccounts : public ScriptsTest {
  protected:
    void closeAll() { exec("execute procedure REC_DPH_UZAVRENIVSECHUCTU (\"31.12.2012\")"); }

    // Everything about the accounts that a closing could change.
    QStringList accounts() {
        return rows(
            "select CisloUctu, CisloKlienta, coalesce(Status, -1), coalesce(REC_DUZP, 0), "
            "coalesce(cast(DATUM_UZAVRENI as varchar(30)), '-'), coalesce(CisloPokladnyUZ, -1) "
            "from REC_CHECKHEAD order by CisloUctu");
    }
    QStringList accountRows() {
        return rows("select ID, CisloUctu, DPH, Trzba, TrzbaGar, coalesce(SysInfo, '-') from "
                    "REC_CHECKDTL order by ID");
    }
    QStringList entries() {
        return rows(
            "select ID, CisloUctu, Status, Castka, CastkaCizi from REC_PoklDenik order by ID");
    }

    // A client's balance over all of its accounts, in the accounts' currency
    // and in home currency.
    double clientBalance(int client, bool accountCurrency) {
        return amount(
            QStringLiteral("select coalesce(sum(Z.OZustatek), 0) from REC_CHECKHEAD H "
                           "left join %1(H.CisloUctu) Z on 1 = 1 where H.CisloKlienta = %2")
                .arg(accountCurrency ? "REC_ZustatekUctuG" : "REC_ZustatekUctu")
                .arg(client));
    }
};

TEST_F(CloseAllAccounts, WithNoOpenAccountNothingHappens) {
    // Closed without the trigger, so that the rows keep their rates.
    setTriggerActive(false);
    exec("update REC_CHECKHEAD set Status = 2 where Status < 2");
    setTriggerActive(true);
    const QStringList accountsBefore = accounts();
    const QStringList rowsBefore = accountRows();
    const QStringList entriesBefore = entries();
    const int accountNumbers = generator("REC_CheckHead");

    closeAll();

    EXPECT_EQ(accounts(), accountsBefore);
    EXPECT_EQ(accountRows(), rowsBefore);
    EXPECT_EQ(entries(), entriesBefore);
    EXPECT_EQ(generator("REC_CheckHead"), accountNumbers);
}

TEST_F(CloseAllAccounts, EveryOpenAccountIsClosedAndItsBalanceCarriedToANewOne) {
    // Sample: 5001 (client 1001, owes 925.50), 5002 (1002, credit 3500),
    // 5003 (1003, owes 40 EUR), 5005 (1006, owes 3650) are open; 5004 (1004)
    // is closed. Two more that are not open: no status, and status 3.
    openAccount(5201, 1013, "'CZK'", "null", "null");
    accountRow(61001, 5201, 10, 80, 80, "'CZK'", "20", "'MB'");
    openAccount(5202, 1014, "'CZK'", "null", "3");
    accountRow(61002, 5202, 10, 90, 90, "'CZK'", "20", "'MB'");

    const std::map<int, int> oldAccountOf = {
        {1001, 5001}, {1002, 5002}, {1003, 5003}, {1006, 5005}};
    std::map<int, double> before, beforeHome;
    for (int client : {1001, 1002, 1003, 1004, 1006, 1013, 1014}) {
        before[client] = clientBalance(client, true);
        beforeHome[client] = clientBalance(client, false);
    }
    const QStringList untouched =
        rows("select * from REC_CHECKHEAD where CisloUctu in (5004, 5201, 5202)");
    const QStringList untouchedRows =
        rows("select * from REC_CHECKDTL where CisloUctu in (5004, 5201, 5202)");

    closeAll();

    for (const auto& [client, old] : oldAccountOf) {
        SCOPED_TRACE(client);
        EXPECT_EQ(
            value(QStringLiteral(
                      "select Status || ' ' || REC_DUZP from REC_CHECKHEAD where CisloUctu = %1")
                      .arg(old)),
            "2 -13515");
        // One new account per client, open, in 2013, holding the balance.
        const QStringList opened =
            rows(QStringLiteral("select CisloUctu, Status, REC_DUZP from REC_CHECKHEAD "
                                "where CisloKlienta = %1 and CisloUctu between 5101 and 5199")
                     .arg(client));
        ASSERT_EQ(opened.size(), 1);
        EXPECT_TRUE(opened[0].endsWith(" | 1 | -13514")) << opened[0].toStdString();
        const int newAccount = opened[0].section(" | ", 0, 0).toInt();
        EXPECT_NEAR(balanceInAccountCurrency(old), 0, 1e-9);
        EXPECT_NEAR(balanceInAccountCurrency(newAccount), before[client], 1e-9);
    }
    // Over old and new accounts each client owes what it owed; in home
    // currency too, except for the euro account's exchange-rate difference.
    for (const auto& [client, total] : before) {
        SCOPED_TRACE(client);
        EXPECT_NEAR(clientBalance(client, true), total, 1e-9);
        if (client != 1003) {
            EXPECT_NEAR(clientBalance(client, false), beforeHome[client], 1e-9);
        }
    }
    EXPECT_NEAR(clientBalance(1003, false), beforeHome[1003] - 1.6, 1e-9);

    EXPECT_EQ(rows("select * from REC_CHECKHEAD where CisloUctu in (5004, 5201, 5202)"), untouched);
    EXPECT_EQ(rows("select * from REC_CHECKDTL where CisloUctu in (5004, 5201, 5202)"),
              untouchedRows);
    // Exactly four accounts were opened, and none of them was closed again.
    EXPECT_EQ(number("select count(*) from REC_CHECKHEAD where CisloUctu between 5101 and 5199"),
              4);
    EXPECT_EQ(number("select count(*) from REC_CHECKHEAD where Status < 2"), 4);
}

TEST_F(CloseAllAccounts, TwoOpenAccountsOfOneClientEndInOne) {
    // 5001 owes 925.50; 5201 of the same client owes 74.50. Whichever is
    // closed first carries its balance to the other, which is then closed in
    // turn; at the end the client has one open account with the sum.
    setTriggerActive(false);
    exec("update REC_CHECKHEAD set Status = 2 where CisloUctu <> 5001");
    setTriggerActive(true);
    openAccount(5201, 1001, "null", "null");
    accountRow(61001, 5201, 10, 74.5, 74.5, "null", "20", "'MB'");

    closeAll();

    const QStringList open = rows("select CisloUctu, REC_DUZP from REC_CHECKHEAD where Status < 2");
    ASSERT_EQ(open.size(), 1);
    const int newAccount = open[0].section(" | ", 0, 0).toInt();
    EXPECT_GT(newAccount, 5100);
    EXPECT_EQ(open[0].section(" | ", 1), "-13514");
    EXPECT_EQ(balance(newAccount), 1000);
    EXPECT_EQ(balance(5001), 0);
    EXPECT_EQ(balance(5201), 0);
}

} // namespace

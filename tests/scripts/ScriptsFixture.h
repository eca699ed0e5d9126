#pragma once

#include "TestDatabase.h"

#include <QString>
#include <QStringList>

#include <optional>

// A fresh copy of the sample hotel with the five server scripts and the grant
// installed exactly as step 6 sends them: each script's lines joined by CR LF
// and sent whole through the statement runner.
class ScriptsTest : public DatabaseTest {
  protected:
    ScriptsTest() : DatabaseTest(Content::SampleHotel) {}

    void SetUp() override;

    // Step 6: the five scripts in their order, then the grant. Each must be
    // accepted by the server.
    void installScripts();

    // Statements through the test's statement runner; a refused statement
    // fails the test with the engine's message.
    void exec(const QString& sql);
    QString value(const QString& sql);
    int number(const QString& sql);
    double amount(const QString& sql);
    // Every row of a query, its fields joined by " | ", null shown as "<null>".
    QStringList rows(const QString& sql);
    // The current value of a generator, without advancing it.
    int generator(const char* name);

    // The last engine error line of the run log, for failure messages.
    std::string lastEngineError() const;

    // The account VAT trigger stays installed; tests of a procedure alone
    // switch it off.
    void setTriggerActive(bool active);

    // A hotel account and an account row written directly, so that a test
    // controls every column that matters to the scripts. Literals are SQL.
    void openAccount(int number, int client, const QString& mena, const QString& duzp,
                     const QString& status = QStringLiteral("1"));
    void accountRow(int id, int account, int service, double trzba, double trzbaGar,
                    const QString& mena, const QString& dph, const QString& kodRastru,
                    const QString& sysInfo = QStringLiteral("''"));
    // A valid cash-journal entry on the account (a payment of amount).
    void payment(int id, int account, double castka, double castkaCizi, const QString& mena);

    // A second user of the hotel with every right on every object, and a
    // statement sent through a connection of that user; false when refused.
    void grantEverythingTo(const QString& user);
    bool execAs(const QString& user, const QString& sql);

    // Balances as the hotel reports them.
    double balance(int account);
    double balanceInAccountCurrency(int account);
};

// The amount inside the account-currency tag "#G(...#G)" at the end of a
// system-information text; none when the text does not end with such a tag.
std::optional<double> accountCurrencyTag(const QString& sysInfo);
// The text before that tag.
QString withoutAccountCurrencyTag(const QString& sysInfo);

// Day numbers relative to 1.1.2050.
inline constexpr int Day31Dec2012 = -13515;
inline constexpr int Day1Jan2013 = -13514;

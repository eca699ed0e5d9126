// Every row of every table of the hotel, before and after a full update run
// (and at the start of step 7): exactly the rows that the steps aim at have
// changed, in exactly the columns they aim at; every other row is as it was.
// Closing accounts at the year boundary keeps every client's total balance.
//
// The run takes the sample hotel, or any hotel database given in the
// environment variable VLH_INTEGRITY_DATABASE (a copy is worked on).

#include "HotelRows.h"
#include "LogHook.h"
#include "RunSupport.h"
#include "TableSnapshot.h"
#include "TestDatabase.h"
#include "db/QueryCursor.h"
#include "update/FullUpdateRun.h"
#include "update/StayingGuestStatements.h"
#include "update/StayingGuests.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cmath>
#include <set>

namespace {

const QString ChargedLine = QStringLiteral("               | Namarkovani UB na ucet ");

QString rate2013(const QString& rate) {
    if (rate == QLatin1String("14"))
        return QStringLiteral("15");
    if (rate == QLatin1String("20"))
        return QStringLiteral("21");
    return rate;
}

// What steps 1 to 6 make of a hotel: the rates of steps 1 to 5 on the rows
// they select, the missing rates of step 2; step 6 changes only the
// server's own tables, which a snapshot leaves out.
TableSnapshot expectedAfterStepSix(const TableSnapshot& before) {
    TableSnapshot out = before;
    auto each = [&](const char* name, const std::function<void(TableRows&, QStringList&)>& f) {
        TableRows& table = out[QLatin1String(name)];
        for (QStringList& row : table.rows)
            f(table, row);
    };
    each("POS_TAXES", [](TableRows& t, QStringList& row) {
        row[t.column("PERCENTAGE")] = rate2013(t.value(row, "PERCENTAGE"));
    });
    each("CISSLUZ", [](TableRows& t, QStringList& row) {
        const QString type = t.value(row, "TYPSLUZBY");
        if (type != NullText && type != QLatin1String("1"))
            row[t.column("DPH")] = rate2013(t.value(row, "DPH"));
    });
    each("VLH_KONFIG", [](TableRows& t, QStringList& row) {
        if (t.value(row, "ITEM").startsWith(QLatin1String("DPHSazba")))
            row[t.column("HODNOTACZ")] = rate2013(t.value(row, "HODNOTACZ"));
    });
    each("REC_MM_REZDET", [](TableRows& t, QStringList& row) {
        const QString to = t.value(row, "DATUMDO");
        if (t.value(row, "MARKOVANODO") == NullText && to != NullText &&
            to >= QLatin1String("2013-01-01"))
            row[t.column("DPH")] = rate2013(t.value(row, "DPH"));
    });
    TableRows& vat = out[QStringLiteral("FBS_VAT")];
    for (const char* rate : {"15", "21"}) {
        bool present = false;
        long long top = 0;
        for (const QStringList& row : vat.rows) {
            present = present || vat.value(row, "VAT_RATE") == QLatin1String(rate);
            top = qMax(top, vat.value(row, "ID_VAT").toLongLong());
        }
        if (present)
            continue;
        QStringList row(vat.columns.size(), NullText);
        row[vat.column("ID_VAT")] = QString::number(top + 1);
        row[vat.column("VAT_RATE")] = QLatin1String(rate);
        vat.rows.insert(QString::number(top + 1), row);
    }
    return out;
}

QString describeAll(const QList<RowChange>& changes, const TableSnapshot& snapshot,
                    int limit = 25) {
    QStringList out;
    for (const RowChange& c : changes.mid(0, limit))
        out << c.describe(snapshot.value(c.table));
    if (changes.size() > limit)
        out << QStringLiteral("... and %1 more").arg(changes.size() - limit);
    return out.join('\n');
}

struct Balance {
    double inCurrency = 0;
    double atHome = 0;
    bool homeOnly = false;
};

class WholeRun : public SampleHotelRun, public ::testing::WithParamInterface<int> {
  protected:
    void setUpOnHotel() override {
        const QString given = qEnvironmentVariable("VLH_INTEGRITY_DATABASE");
        if (!given.isEmpty()) {
            ASSERT_TRUE(QFileInfo::exists(given)) << given.toStdString();
            QFile::remove(dbPath());
            ASSERT_TRUE(QFile::copy(given, dbPath())) << given.toStdString();
            QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
        }
        sample_ = given.isEmpty();
        other_.setSettings(localDatabase(dbPath()));
        hookLog([this](const QString& previous) { beforeLine(previous); });
    }
    void TearDown() override { other_.close(); }

    // Every client's balance summed over all of its accounts: in the
    // accounts' currency, and in home currency where every account of the
    // client is kept in home currency.
    QMap<QString, Balance> balances(const QString& client = QString()) {
        if (!other_.connected())
            other_.open();
        QMap<QString, Balance> out;
        QueryCursor q(
            other_,
            QStringLiteral(
                "select h.CisloKlienta, sum(g.OZustatek) InCurrency, sum(z.OZustatek) AtHome, "
                "min(case when trim(coalesce(h.Mena, '')) = (select trim(HodnotaCZ) from "
                "VLH_KONFIG where Item = 'ChangeNarMena') then 1 else 0 end) HomeOnly "
                "from REC_CHECKHEAD h left join REC_ZustatekUctuG(h.CisloUctu) g on 1 = 1 "
                "left join REC_ZustatekUctu(h.CisloUctu) z on 1 = 1 %1 group by 1")
                .arg(client.isEmpty() ? QString() : "where h.CisloKlienta = " + client));
        for (q.open(); !q.eof(); q.next())
            out.insert(q.fieldByName("CisloKlienta"),
                       Balance{q.fieldByName("InCurrency").toDouble(),
                               q.fieldByName("AtHome").toDouble(),
                               q.fieldByName("HomeOnly") == QLatin1String("1")});
        q.close();
        return out;
    }

    // Before a close statement is logged: the client's balance as the charge
    // left it, which the close must keep.
    void beforeLine(const QString& previous) {
        if (!previous.startsWith(ChargedLine))
            return;
        const QString account = previous.mid(ChargedLine.size());
        QString client;
        if (!other_.connected())
            other_.open();
        QueryCursor q(other_,
                      "select CisloKlienta from REC_CHECKHEAD where CisloUctu = " + account);
        q.open();
        if (!q.eof())
            client = q.fieldByName("CisloKlienta");
        q.close();
        if (client.isEmpty()) {
            ADD_FAILURE() << "charged account " << account.toStdString() << " has no client";
            return;
        }
        beforeClose_.insert(client, balances(client).value(client));
    }

    QStringList stayingGroups() {
        if (!other_.connected())
            other_.open();
        QStringList out;
        QueryCursor q(other_, StayingGuestStatements::groupQuery());
        for (q.open(); !q.eof(); q.next())
            out << q.fieldByName("CisloSkupiny");
        q.close();
        return out;
    }

    bool sample_ = true;
    Database other_;
    TableSnapshot atStepSeven_;
    QStringList groupsAtStepSeven_;
    QMap<QString, Balance> balancesAtStepSeven_;
    QMap<QString, Balance> beforeClose_;
};

TEST_P(WholeRun, ChangesExactlyTheTargetedRowsAndColumnsAndKeepsEveryBalance) {
    const int option = GetParam();
    const TableSnapshot before = takeSnapshot(other_);
    ASSERT_FALSE(before.isEmpty());
    view.option = option;
    view.onEvents = [&] {
        if (stepClosing(view) == 6 && atStepSeven_.isEmpty()) {
            atStepSeven_ = takeSnapshot(other_);
            groupsAtStepSeven_ = stayingGroups();
            balancesAtStepSeven_ = balances();
        }
    };
    ASSERT_NO_THROW(runFull());
    const QStringList lines = logLines(logPath());
    EXPECT_EQ(lines.last(), "KONEC          | ");
    EXPECT_TRUE(lines.filter("ENGINE ERROR").isEmpty())
        << lines.filter("ENGINE ERROR").join('\n').toStdString();
    ASSERT_FALSE(atStepSeven_.isEmpty());
    const TableSnapshot after = takeSnapshot(other_);

    // Steps 1 to 6: the exact expected state.
    const TableSnapshot expected = expectedAfterStepSix(before);
    const QList<RowChange> stray = diffSnapshots(expected, atStepSeven_);
    EXPECT_TRUE(stray.isEmpty()) << "steps 1 to 6, against what they should do:\n"
                                 << describeAll(stray, atStepSeven_).toStdString();
    if (sample_) {
        // The sample has rows for every statement of steps 1 to 5, so that
        // the comparison above has something to find.
        std::set<QString> changed;
        for (const RowChange& c : diffSnapshots(before, expected))
            changed.insert(c.table);
        EXPECT_EQ(changed, (std::set<QString>{"POS_TAXES", "FBS_VAT", "CISSLUZ", "VLH_KONFIG",
                                              "REC_MM_REZDET"}));
        ASSERT_GE(groupsAtStepSeven_.size(), 2);
    }

    // Step 7: only the staying groups' rows, in the columns of the option.
    GroupRows staying;
    for (const QString& g : groupsAtStepSeven_)
        staying.groups.insert(g);
    staying.collect(atStepSeven_);
    staying.collect(after);
    const bool splits = option == StayingGuests::Split || option == StayingGuests::SplitAndClose;
    const bool closes =
        option == StayingGuests::SplitAndClose || option == StayingGuests::CloseWhole;
    const bool charges = closes;
    const QList<RowChange> step7 = diffSnapshots(atStepSeven_, after);
    if (option == StayingGuests::Nothing) {
        EXPECT_TRUE(step7.isEmpty()) << describeAll(step7, after).toStdString();
    }
    QSet<QString> newReservations;
    for (const RowChange& c : step7)
        if (c.table == QLatin1String("REC_MM_REZERVACE") && c.kind == RowChange::Inserted)
            newReservations.insert(after[c.table].value(c.after, "CISLOREZERVACE"));
    std::set<QString> closedClients;
    for (const RowChange& c : step7) {
        const TableRows& table = after[c.table];
        const std::string what = c.describe(table).toStdString();
        EXPECT_TRUE(staying.owns(c, table)) << "outside the staying groups: " << what;
        EXPECT_NE(c.kind, RowChange::Deleted) << what;
        auto onlyColumns = [&](std::set<QString> allowed) {
            for (const QString& column : c.columns) {
                EXPECT_TRUE(allowed.count(column))
                    << "column " << column.toStdString() << ": " << what;
            }
        };
        const QString& t = c.table;
        if (t == QLatin1String("REC_MM_REZERVACE")) {
            EXPECT_TRUE(splits) << what;
            onlyColumns({"DATUMODJEZD", "STATUS"});
            if (c.kind == RowChange::Inserted) {
                EXPECT_TRUE(table.value(c.after, "DATUMPRIJEZD").startsWith("2012-12-31 00:00:00"))
                    << what;
            }
            if (c.columns.contains("DATUMODJEZD")) {
                EXPECT_TRUE(table.value(c.after, "DATUMODJEZD").startsWith("2012-12-31 00:00:00"))
                    << what;
            }
        } else if (t == QLatin1String("REC_MM_REZDET")) {
            std::set<QString> allowed;
            if (splits)
                allowed.insert("DPH");
            if (charges)
                allowed.insert("MARKOVANODO");
            onlyColumns(allowed);
            if (c.columns.contains("DPH")) {
                EXPECT_EQ(table.value(c.before, "DPH") + ">" + table.value(c.after, "DPH"), "15>14")
                    << what;
            }
            // Charged now, or charged further: a row nightly posting charged
            // part of the way is charged to the end of the 2012 part.
            if (c.columns.contains("MARKOVANODO")) {
                const QString before = table.value(c.before, "MARKOVANODO");
                EXPECT_TRUE(before == NullText || before < table.value(c.after, "MARKOVANODO"))
                    << what;
            }
            if (c.kind == RowChange::Inserted) {
                EXPECT_TRUE(newReservations.contains(table.value(c.after, "CISLOREZERVACE")))
                    << what;
            }
        } else if (t == QLatin1String("REC_MM_ROOMINGLIST")) {
            EXPECT_TRUE(splits && c.kind == RowChange::Inserted) << what;
            EXPECT_TRUE(newReservations.contains(table.value(c.after, "CISLOREZERVACE"))) << what;
        } else if (t == QLatin1String("REC_CHECKHEAD")) {
            EXPECT_TRUE(closes) << what;
            // Closing, and the cash-journal insert's note of the last operation.
            onlyColumns(
                {"STATUS", "DATUM_UZAVRENI", "CISLOPOKLADNYUZ", "REC_DUZP", "DATUM_POSLOPER"});
            if (c.kind != RowChange::Deleted &&
                table.value(c.after, "STATUS") == QLatin1String("2")) {
                EXPECT_EQ(table.value(c.after, "REC_DUZP"), "-13515") << what;
                closedClients.insert(table.value(c.after, "CISLOKLIENTA"));
            }
        } else if (t == QLatin1String("REC_CHECKDTL")) {
            EXPECT_TRUE(closes) << what;
            onlyColumns({"DPH"});
        } else if (t == QLatin1String("REC_POKLDENIK")) {
            EXPECT_TRUE(closes && c.kind == RowChange::Inserted) << what;
        } else {
            ADD_FAILURE() << "step 7 changed a table it has no business with: " << what;
        }
    }

    // Every staying group was treated.
    if (splits) {
        EXPECT_TRUE(stayingGroups().isEmpty());
    }
    if (closes) {
        EXPECT_EQ(closedClients,
                  (std::set<QString>(groupsAtStepSeven_.begin(), groupsAtStepSeven_.end())));
    }

    // Balances: closing moves a client's balance, it never makes or loses
    // any. In home currency only where the client's accounts are kept in it:
    // an account in another currency carries its balance over at the day's
    // rate and leaves the exchange-rate difference on the old account.
    // Clients outside the staying groups keep theirs untouched.
    const QMap<QString, Balance> now = balances();
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const bool treated = closes && beforeClose_.contains(it.key());
        const Balance was = treated ? beforeClose_[it.key()] : balancesAtStepSeven_.value(it.key());
        const std::string who = "client " + it.key().toStdString();
        EXPECT_LT(std::fabs(it->inCurrency - was.inCurrency), 0.005)
            << who << " in the account currency: " << was.inCurrency << " before, "
            << it->inCurrency << " after";
        if (was.homeOnly && it->homeOnly) {
            EXPECT_LT(std::fabs(it->atHome - was.atHome), 0.005)
                << who << " in home currency: " << was.atHome << " before, " << it->atHome
                << " after";
        } else if (!treated) {
            EXPECT_LT(std::fabs(it->atHome - was.atHome), 0.005)
                << who << " untreated, in home currency";
        }
    }
    if (closes && sample_) {
        // The sample closes accounts in home currency and in another one.
        int home = 0;
        for (const Balance& b : beforeClose_)
            home += b.homeOnly ? 1 : 0;
        EXPECT_GE(home, 1);
        EXPECT_LT(home, beforeClose_.size());
    }
    if (closes) {
        EXPECT_EQ(beforeClose_.size(), groupsAtStepSeven_.size());
    }
}

INSTANTIATE_TEST_SUITE_P(StayingGuestOption, WholeRun,
                         ::testing::Values(int(StayingGuests::Nothing), int(StayingGuests::Split),
                                           int(StayingGuests::SplitAndClose),
                                           int(StayingGuests::CloseWhole)),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string("option_") + char('a' + info.param);
                         });

} // namespace

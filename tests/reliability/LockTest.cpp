// Another connection holds a row that step 7 needs while it closes an
// account: the hotel account itself, or an account row that the account VAT
// trigger re-rates on closing. The close must fail within the lock-wait
// limit, leave that group's rows exactly as they were, and the run must go on.
// A row held while the stay is charged ends step 7 instead, as its "~FAIL~"
// is no account number; nothing of that charge stays either.

#include "HotelRows.h"
#include "LogHook.h"
#include "RunSupport.h"
#include "TableSnapshot.h"
#include "TestDatabase.h"
#include "db/QueryCursor.h"
#include "update/FullUpdateRun.h"
#include "update/IntegerText.h"
#include "update/StayingGuestStatements.h"
#include "update/StayingGuests.h"

#include "db/Statement.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>

#include <optional>

namespace {

const QString GroupLine = QStringLiteral("               | ");
const QString ChargedLine = QStringLiteral("               | Namarkovani UB na ucet ");
const QString ClosedLine = QStringLiteral("               | Uzavreni uctu, novy ucet ");

// The sample hotel with the scripts loaded, a short lock wait, and two more
// connections: one that reads and sets up, committing at once, and one that
// holds a row and never commits.
class HeldRowTest : public SampleHotelRun {
  protected:
    void setUpOnHotel() override {
        db_.setLockTimeoutSeconds(1);
        other_.setSettings(localDatabase(dbPath()));
        holder_.setSettings(localDatabase(dbPath()));
    }
    void TearDown() override {
        held_.rollbackQuietly();
        holder_.close();
        other_.close();
    }

    Database other_;
    Database holder_;
    fb::Transaction held_;
};

enum class Held { Account, AccountRow };

struct LockCase {
    const char* name;
    int option;
    Held held;
};
void PrintTo(const LockCase& c, std::ostream* os) {
    *os << c.name;
}

class HeldRowAtClosing : public HeldRowTest, public ::testing::WithParamInterface<LockCase> {
  protected:
    void setUpOnHotel() override {
        HeldRowTest::setUpOnHotel();
        hookLog([this](const QString& previous) { beforeLine(previous); });
    }

    void exec(Database& db, const QString& sql) {
        if (!db.connected())
            db.open();
        fb::Transaction t = db.startStatementTransaction();
        fb::Statement(db.attachment(), t.get(), sql).execute();
        t.commit();
    }

    // Between the log lines of the run: after the first group's charge line,
    // the row is taken; the close statement and its error line are timed.
    void beforeLine(const QString& previous) {
        if (!account_ && previous.startsWith(GroupLine) &&
            !previous.mid(GroupLine.size()).contains(' ')) {
            group_ = previous.mid(GroupLine.size());
            return;
        }
        // The close statement's line is about to be written, and the
        // statement sent, when the charge line is the last one.
        if (!account_ && previous.startsWith(ChargedLine)) {
            account_ = previous.mid(ChargedLine.size());
            try {
                holdRow();
            } catch (const std::exception& e) {
                ADD_FAILURE() << "cannot hold the row: " << e.what();
            }
            waited_.start();
            return;
        }
        // The line after the close statement's: the statement has returned.
        if (account_ && !closeSent_ &&
            previous.startsWith("SELECT SQL     | select * from REC_DPH_UzavreniUctu(" + *account_ +
                                ",")) {
            closeSent_ = true;
            waitedMs_ = waited_.elapsed();
            return;
        }
        if (closeSent_ && !errorLine_ && isErrorLine(previous))
            errorLine_ = previous;
    }

    void holdRow() {
        if (GetParam().held == Held::AccountRow)
            // A row at the 2013 rate that closing at 31.12.2012 takes back to 14 %.
            exec(other_,
                 QStringLiteral(
                     "insert into REC_CHECKDTL (ID, CisloUctu, CisloSluzby, CisloPokladny, Datum, "
                     "Pocet, Trzba, TrzbaGar, Mena, DPH, KODRASTRU, SysInfo, Usr) select 990001, "
                     "CisloUctu, (select min(CisloSluzby) from CISSLUZ), 2, '30.12.2012 10:00', 1, "
                     "100, 100, Mena, 15, 'UB', '', 'RECEPCE' from REC_CHECKHEAD where CisloUctu = "
                     "%1")
                     .arg(*account_));
        atHold_ = takeSnapshot(other_);
        holder_.open();
        held_ = holder_.startStatementTransaction();
        const QString sql =
            GetParam().held == Held::Account
                ? QStringLiteral("update REC_CHECKHEAD set Info = 'held' where CisloUctu = %1")
                      .arg(*account_)
                : QStringLiteral("update REC_CHECKDTL set Poznamka = 'held' where ID = 990001");
        fb::Statement(holder_.attachment(), held_.get(), sql).execute();
    }

    QString group_;
    std::optional<QString> account_;
    bool closeSent_ = false;
    QElapsedTimer waited_;
    qint64 waitedMs_ = -1;
    std::optional<QString> errorLine_;
    TableSnapshot atHold_;
};

TEST_P(HeldRowAtClosing, CloseFailsWithinTheLockWaitLeavesTheGroupAsItWasAndTheRunGoesOn) {
    view.option = GetParam().option;
    QElapsedTimer run;
    run.start();
    ASSERT_NO_THROW(runFull());
    EXPECT_LT(run.elapsed(), 300000);
    held_.rollbackQuietly();

    ASSERT_TRUE(account_) << "no group was charged";
    ASSERT_TRUE(closeSent_);
    ASSERT_TRUE(errorLine_) << "the close of account " << account_->toStdString()
                            << " did not fail";
    // Bounded: the lock wait is 1 s; anything near a minute is a hang.
    EXPECT_LT(waitedMs_, 60000);
    EXPECT_TRUE(errorLine_->contains("lock time-out") || errorLine_->contains("deadlock") ||
                errorLine_->contains("update conflicts"))
        << errorLine_->toStdString();
    if (GetParam().held == Held::AccountRow) {
        EXPECT_TRUE(errorLine_->contains("REC_CHECKHEAD_DPH_TRIGGER")) << errorLine_->toStdString();
    }

    const QStringList lines = logLines(logPath());
    const qsizetype error = lines.indexOf(*errorLine_);
    ASSERT_GE(error, 0);
    ASSERT_LT(error + 1, lines.size());
    EXPECT_EQ(lines[error + 1], ClosedLine + "~FAIL~");
    EXPECT_EQ(lines.last(), "KONEC          | ");
    // The next group was treated: its close gave a new account.
    bool nextClosed = false;
    for (qsizetype i = error + 2; i < lines.size(); ++i)
        if (lines[i].startsWith(ClosedLine) && lines[i] != ClosedLine + "~FAIL~")
            nextClosed = true;
    EXPECT_TRUE(nextClosed) << "no group was closed after the failed one";

    // Nothing of the failed close stays: the group's reservations, its
    // client's accounts, account rows and cash-journal entries are as they
    // were when the row was taken. Other groups were treated meanwhile, and
    // nothing outside the groups' rows changed.
    const TableSnapshot after = takeSnapshot(other_);
    GroupRows target;
    target.groups.insert(group_);
    target.collect(atHold_);
    target.collect(after);
    GroupRows everyGroup;
    for (const QString& line : lines)
        if (line.startsWith(GroupLine) && !line.mid(GroupLine.size()).contains(' ') &&
            line.size() > GroupLine.size())
            everyGroup.groups.insert(line.mid(GroupLine.size()));
    everyGroup.collect(atHold_);
    everyGroup.collect(after);
    ASSERT_GE(everyGroup.groups.size(), 2);
    for (const RowChange& change : diffSnapshots(atHold_, after)) {
        const TableRows& table = after[change.table];
        EXPECT_FALSE(target.owns(change, table))
            << "left by the failed close: " << change.describe(table).toStdString();
        EXPECT_TRUE(everyGroup.owns(change, table))
            << "outside the groups: " << change.describe(table).toStdString();
    }
    EXPECT_EQ(
        after["REC_CHECKHEAD"].value(after["REC_CHECKHEAD"].rows.value(*account_), "STATUS"),
        atHold_["REC_CHECKHEAD"].value(atHold_["REC_CHECKHEAD"].rows.value(*account_), "STATUS"));
}

INSTANTIATE_TEST_SUITE_P(
    StepSeven, HeldRowAtClosing,
    ::testing::Values(
        LockCase{"option c, account held", StayingGuests::SplitAndClose, Held::Account},
        LockCase{"option c, account row held", StayingGuests::SplitAndClose, Held::AccountRow},
        LockCase{"option d, account held", StayingGuests::CloseWhole, Held::Account},
        LockCase{"option d, account row held", StayingGuests::CloseWhole, Held::AccountRow}),
    [](const ::testing::TestParamInfo<LockCase>& info) {
        QString name = QString::fromLatin1(info.param.name);
        name.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
        return name.toStdString();
    });

} // namespace

namespace {

// The same while the stay is charged: the charge fails, its "~FAIL~" is no
// account number, and step 7 stops there, leaving the database exactly as it
// was when the rows were taken; the run ends as a run with failed statements.
class HeldRowAtCharging : public HeldRowTest {};

TEST_F(HeldRowAtCharging, ChargeFailsWithinTheLockWaitAndStepSevenStopsWithNothingHalfDone) {
    TableSnapshot atHold;
    view.option = StayingGuests::CloseWhole;
    view.onEvents = [&] {
        if (stepClosing(view) != 6 || held_)
            return;
        atHold = takeSnapshot(other_);
        holder_.open();
        held_ = holder_.startStatementTransaction();
        // Every uncharged reservation row of every staying group.
        fb::Statement(
            holder_.attachment(), held_.get(),
            "update REC_MM_REZDET set Nazev = Nazev where MarkovanoDo is null and CisloRezervace "
            "in "
            "(select CisloRezervace from REC_MM_REZERVACE where DatumPrijezd < '31.12.2012' and "
            "DatumOdjezd > '31.12.2012')")
            .execute();
    };
    QElapsedTimer timer;
    timer.start();
    ASSERT_NO_THROW(runFull());
    EXPECT_LT(timer.elapsed(), 120000);
    held_.rollbackQuietly();
    ASSERT_FALSE(atHold.isEmpty());

    QStringList lines = logLines(logPath());
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines.mid(lines.size() - 2), QStringList({"KROK 8         | ", "KONEC          | "}));
    lines = lines.mid(0, lines.size() - 2);
    EXPECT_TRUE(lines[lines.size() - 3].startsWith(
        "SELECT SQL     | select * from Rec_MM_MarkujUbytovaniKlienta("))
        << lines[lines.size() - 3].toStdString();
    const QString error = lines[lines.size() - 2];
    EXPECT_TRUE(error.startsWith("ENGINE ERROR   | ")) << error.toStdString();
    EXPECT_TRUE(error.contains("update conflicts") || error.contains("lock time-out") ||
                error.contains("deadlock"))
        << error.toStdString();
    EXPECT_TRUE(lines.last().startsWith("KROK 7         | Krok 7 zastaven u skupiny "))
        << lines.last().toStdString();
    EXPECT_TRUE(lines.last().endsWith(": '~FAIL~' is not a valid integer value; dalsi skupiny "
                                      "nebyly zpracovany."))
        << lines.last().toStdString();
    // The refused charge is the one failed statement; the stop adds none.
    EXPECT_TRUE(view.events.contains("done full, 1 failed"));

    const TableSnapshot after = takeSnapshot(other_);
    const QList<RowChange> changes = diffSnapshots(atHold, after);
    for (const RowChange& change : changes)
        ADD_FAILURE() << "left by the failed charge: "
                      << change.describe(after[change.table]).toStdString();
}

} // namespace

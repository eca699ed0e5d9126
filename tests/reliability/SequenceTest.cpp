// Whatever happened on the way, once a run ends without a failed statement
// the hotel stands where one clean full run with the same staying-guest
// option leaves a fresh copy of it: after a second full run, after step 7
// alone, after a run stopped in step 5 or in step 7, after a run whose step 5
// met a row held by another program, and, with option c, after a run whose
// charge of one group met a held row after its split. And verify says so:
// what it reports as left to change is what a following run changes, and
// after the stock update it ends "v pořádku, bez nálezů".
//
// The hotel is compared by content: numbers that generators hand out
// (reservations, detail rows, accounts) and the clock's times depend on the
// order things were done in, so reservations, detail rows, rooming lists,
// accounts, account rows and the cash journal are compared by what they say
// (group, dates, service, rate, charged until, amounts), the rate tables and
// the stock module row for row.

#include "LogHook.h"
#include "RecordingView.h"
#include "RunSupport.h"
#include "TestDatabase.h"
#include "check/ReportText.h"
#include "db/Database.h"
#include "db/ReadOnlyQueries.h"
#include "db/Statement.h"
#include "inspect/Verify.h"
#include "process/RunInterrupt.h"
#include "update/StayingGuests.h"
#include "update/UpdateSession.h"

#include <gtest/gtest.h>

#include <QMap>

#include <csignal>
#include <functional>
#include <memory>

namespace {

// The hotel as a clean run leaves it, table by table, by content.
using HotelContent = QMap<QString, QStringList>;

HotelContent hotelContent(const QString& path) {
    static const QList<QPair<const char*, const char*>> views = {
        {"reservations",
         "select CisloSkupiny, DatumPrijezd, DatumOdjezd, CisloPokoje, Status, Cena, REC_DUZP "
         "from REC_MM_REZERVACE order by 1, 2, 3, 4, 5"},
        {"reservation rows",
         "select R.CisloSkupiny, R.DatumPrijezd, R.DatumOdjezd, R.CisloPokoje, D.DatumOD, "
         "D.DatumDO, D.CisloSluzby, iif(coalesce(D.Link, 0) = 0, 'main', 'linked'), D.DPH, "
         "D.MarkovanoDo, D.Cena, D.PocetPeriod from REC_MM_REZDET D join REC_MM_REZERVACE R on "
         "R.CisloRezervace = D.CisloRezervace order by 1, 2, 3, 4, 5, 6, 7, 8, 9, 10"},
        {"rooming lists",
         "select R.CisloSkupiny, R.DatumPrijezd, R.CisloPokoje, L.CisloKlienta, L.Luzko from "
         "REC_MM_RoomingList L join REC_MM_REZERVACE R on R.CisloRezervace = L.CisloRezervace "
         "order by 1, 2, 3, 4, 5"},
        {"accounts", "select CisloKlienta, Status, REC_DUZP, Mena, CisloPokladny, count(*) from "
                     "REC_CHECKHEAD group by 1, 2, 3, 4, 5 order by 1, 2, 3, 4, 5"},
        {"account rows",
         // A row dated by the clock of its run (an exchange-rate difference)
         // shows that, not the time.
         "select H.CisloKlienta, H.Status, D.CisloSluzby, D.DPH, D.Trzba, D.TrzbaGar, D.Pocet, "
         "iif(D.DatumPlneni > cast('NOW' as date) - 2, 'cas behu', cast(D.DatumPlneni as "
         "varchar(30))), D.Nazev from REC_CHECKDTL D join REC_CHECKHEAD H on H.CisloUctu = "
         "D.CisloUctu order by 1, 2, 3, 4, 5, 6, 7, 8, 9"},
        {"cash journal",
         "select H.CisloKlienta, P.Status, P.CisloSluzby, P.KodOperace, P.Castka, P.CastkaCizi "
         "from REC_PoklDenik P left join REC_CHECKHEAD H on H.CisloUctu = P.CisloUctu order by "
         "1, 2, 3, 4, 5, 6"},
        {"pos_taxes", "select * from pos_taxes order by 1"},
        {"fbs_vat", "select * from fbs_vat order by 1"},
        {"cissluz", "select * from cissluz order by 1"},
        {"VLH_KONFIG", "select * from VLH_KONFIG order by 1"},
        {"FBS_STOCK_ITM", "select * from FBS_STOCK_ITM order by 1"},
        {"FBS_PROD_LIST_ITM", "select * from FBS_PROD_LIST_ITM order by 1"},
        {"FBS_PROD_LISTS_R", "select * from FBS_PROD_LISTS_R order by 1"},
    };
    Database reader(localDatabase(path));
    ReadOnlyQueries queries(reader);
    HotelContent content;
    for (const auto& [name, sql] : views)
        for (const QStringList& row : queries.rows(QString::fromLatin1(sql)))
            content[QString::fromLatin1(name)] << row.join(QStringLiteral(" | "));
    return content;
}

// What differs, table by table, at most a few lines each.
QString differences(const HotelContent& expected, const HotelContent& actual) {
    QStringList out;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QStringList got = actual.value(it.key());
        if (got == it.value())
            continue;
        QStringList missing;
        QStringList extra;
        for (const QString& row : it.value())
            if (!got.contains(row))
                missing << row;
        for (const QString& row : got)
            if (!it.value().contains(row))
                extra << row;
        out << it.key() + QStringLiteral(": one clean run has, this one lacks:\n    ") +
                   missing.mid(0, 6).join(QStringLiteral("\n    ")) +
                   QStringLiteral("\n  this one has, one clean run lacks:\n    ") +
                   extra.mid(0, 6).join(QStringLiteral("\n    "));
    }
    return out.join(QLatin1Char('\n'));
}

enum class Sequence {
    Full,               // {full}
    FullTwice,          // {full, full}
    FullThenStepSeven,  // {full, step 7 alone}
    StoppedInStepFive,  // {full stopped between 5 and 5b, full}
    StoppedInStepSeven, // {full stopped in step 7, full}
    HeldInStepFive,     // {full with a row held during step 5, release, full}
    ChargeHeld,         // {full whose charge of one group meets a held row, release, full}
};

struct SequenceCase {
    const char* name;
    int option;
    Sequence sequence;
};
void PrintTo(const SequenceCase& c, std::ostream* os) {
    *os << c.name;
}

// One clean full run on a fresh copy of the sample hotel, per option, once.
const HotelContent& cleanRun(int option, const QString& dir) {
    static QMap<int, HotelContent> runs;
    if (!runs.contains(option)) {
        const QString path = dir + QStringLiteral("/clean-%1.fdb").arg(option);
        QString why;
        if (!copyHotelDatabase(path, true, &why))
            throw std::runtime_error(why.toStdString());
        RunLog log(dir + QStringLiteral("/clean-%1.log").arg(option));
        {
            UpdateSession session(localDatabase(path), path, log);
            RecordingView view;
            view.option = option;
            session.runFullUpdate(view);
            if (session.failedStatements() != 0)
                throw std::runtime_error("the clean run had failed statements");
        }
        runs[option] = hotelContent(path);
    }
    return runs[option];
}

class Sequences : public DatabaseTest, public ::testing::WithParamInterface<SequenceCase> {
  protected:
    Sequences() : DatabaseTest(Content::SampleHotel) {}

    // The hotel's row that another program holds: an uncharged row that step
    // 5 moves (group 1001's later stay), or, with option c, the wellness row
    // of group 1001's stay over New Year, at 21 % once step 5b has run: the
    // split leaves it alone and the charge marks it.
    void hold(const char* row) {
        other_ = std::make_unique<Database>(localDatabase(dbPath()));
        other_->open();
        held_ = other_->startStatementTransaction();
        fb::Statement(other_->attachment(), held_.get(),
                      QStringLiteral("update REC_MM_REZDET set Nazev = Nazev where ID = %1")
                          .arg(QLatin1String(row)))
            .execute();
    }
    void release() {
        held_.rollbackQuietly();
        other_.reset();
    }

    // One full run with the case's option, on a session of its own.
    void fullRun(const std::function<void(RecordingView&, RunInterrupt&, QString)>& during = {}) {
        RunInterrupt interrupt;
        RecordingView view;
        view.option = GetParam().option;
        LogHook hook(logPath(), [&](const QString& previous) {
            if (during)
                during(view, interrupt, previous);
        });
        UpdateSession session(localDatabase(dbPath()), dbPath(), hook.log(), &interrupt);
        // A held row fails its statement after a second, not ten.
        session.database().setLockTimeoutSeconds(1);
        try {
            session.runFullUpdate(view);
        } catch (const RunInterrupted&) {
            // The stop the sequence asked for.
        }
        lastRunFailed_ = session.failedStatements();
    }
    void stepSevenAlone() {
        RecordingView view;
        view.option = GetParam().option;
        UpdateSession session(localDatabase(dbPath()), dbPath(), *runLog_);
        session.runStepSeven(view);
        lastRunFailed_ = session.failedStatements();
    }
    void stockUpdate() {
        RecordingView view;
        UpdateSession session(localDatabase(dbPath()), dbPath(), *runLog_);
        session.runStockUpdate(view);
        lastRunFailed_ = session.failedStatements();
    }
    VerifyReport verify() {
        Database reader(localDatabase(dbPath()));
        return runVerify(reader);
    }

    std::unique_ptr<Database> other_;
    fb::Transaction held_;
    int lastRunFailed_ = 0;
};

TEST_P(Sequences, EndWhereOneCleanRunEndsAndVerifyAgreesWithTheNextRun) {
    const SequenceCase& c = GetParam();
    db_.close();
    const HotelContent& clean = cleanRun(c.option, dir_.path());

    switch (c.sequence) {
    case Sequence::Full:
        fullRun();
        break;
    case Sequence::FullTwice:
        fullRun();
        fullRun();
        break;
    case Sequence::FullThenStepSeven:
        fullRun();
        stepSevenAlone();
        break;
    case Sequence::StoppedInStepFive:
        // Between the 14 % and the 20 % statement of step 5.
        fullRun([](RecordingView&, RunInterrupt& interrupt, const QString& previous) {
            if (previous == QLatin1String("KROK 5b        | "))
                interrupt.request(SIGTERM);
        });
        EXPECT_TRUE(logLines(logPath()).filter("KONEC").isEmpty());
        fullRun();
        break;
    case Sequence::StoppedInStepSeven: {
        // In the second group of step 7: for options c and d after its
        // cash desk was asked, before its charge.
        int groups = 0;
        fullRun([&](RecordingView&, RunInterrupt& interrupt, const QString& previous) {
            const bool groupStarts =
                c.option == StayingGuests::Split
                    ? previous.startsWith(QLatin1String("EXEC SQL       | execute procedure "
                                                        "REC_DPH_DeleniPobytu"))
                    : previous.startsWith(QLatin1String("SELECT SQL     | select CisloPokladny"));
            if (groupStarts && ++groups == 2)
                interrupt.request(SIGTERM);
        });
        EXPECT_TRUE(logLines(logPath()).filter("KONEC").isEmpty());
        fullRun();
        break;
    }
    case Sequence::HeldInStepFive:
        hold("30007");
        fullRun();
        EXPECT_GT(lastRunFailed_, 0);
        release();
        fullRun();
        break;
    case Sequence::ChargeHeld:
        fullRun([&](RecordingView& view, RunInterrupt&, const QString& previous) {
            if (previous == QLatin1String("KROK 7         | ") && !other_ && stepClosing(view) == 6)
                hold("30004");
        });
        EXPECT_GT(lastRunFailed_, 0);
        EXPECT_EQ(logLines(logPath()).filter("Krok 7 zastaven u skupiny 1001").size(), 1);
        release();
        {
            // Verify names what the next run with c takes up.
            const VerifyReport between = verify();
            EXPECT_TRUE(between.unchargedFirstPartGroups.contains("1001"))
                << verifyText(between).toStdString();
            EXPECT_FALSE(between.fullRunDone);
            EXPECT_FALSE(between.ok());
        }
        fullRun();
        EXPECT_EQ(logLines(logPath())
                      .filter("KROK 7         | Skupina 1001: prvni cast pobytu rozdeleneho "
                              "drive neni namarkovana, markuje se a uzavira bez deleni.")
                      .size(),
                  1);
        break;
    }
    ASSERT_EQ(lastRunFailed_, 0) << logLines(logPath()).join('\n').toStdString();

    const HotelContent after = hotelContent(dbPath());
    EXPECT_TRUE(after == clean) << differences(clean, after).toStdString();

    // What verify finds left for the full run is what the next one changes:
    // nothing.
    const VerifyReport report = verify();
    for (const LeftAtOldRate& left : report.leftAtOldRates) {
        if (left.stock)
            continue;
        ASSERT_TRUE(left.rows) << left.table.toStdString();
        EXPECT_EQ(*left.rows, 0) << left.table.toStdString() << " " << left.oldRate;
    }
    EXPECT_TRUE(report.unchargedFirstPartGroups.isEmpty())
        << report.unchargedFirstPartGroups.join(", ").toStdString();
    EXPECT_TRUE(report.fullRunDone);
    fullRun();
    EXPECT_EQ(lastRunFailed_, 0);
    EXPECT_TRUE(hotelContent(dbPath()) == after)
        << differences(after, hotelContent(dbPath())).toStdString();

    // The night ends with the stock update, and verify finds nothing.
    stockUpdate();
    EXPECT_EQ(lastRunFailed_, 0);
    const VerifyReport done = verify();
    EXPECT_TRUE(done.ok()) << verifyText(done).toStdString();
    EXPECT_TRUE(verifyText(done).contains(QStringLiteral("Výsledek: v pořádku, bez nálezů.")))
        << verifyText(done).toStdString();
}

std::vector<SequenceCase> cases() {
    struct Named {
        const char* name;
        Sequence sequence;
    };
    static const Named sequences[] = {
        {"full", Sequence::Full},
        {"full_full", Sequence::FullTwice},
        {"full_step7", Sequence::FullThenStepSeven},
        {"stopped_in_step5_full", Sequence::StoppedInStepFive},
        {"stopped_in_step7_full", Sequence::StoppedInStepSeven},
        {"held_in_step5_release_full", Sequence::HeldInStepFive},
    };
    static std::vector<std::string> names;
    std::vector<SequenceCase> out;
    names.reserve(64);
    for (int option : {int(StayingGuests::Split), int(StayingGuests::SplitAndClose),
                       int(StayingGuests::CloseWhole)})
        for (const Named& s : sequences) {
            names.push_back(std::string("option_") + char('a' + option) + "_" + s.name);
            out.push_back({names.back().c_str(), option, s.sequence});
        }
    names.push_back("option_c_charge_held_release_full");
    out.push_back({names.back().c_str(), int(StayingGuests::SplitAndClose), Sequence::ChargeHeld});
    return out;
}

INSTANTIATE_TEST_SUITE_P(ByOption, Sequences, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<SequenceCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

// The update through its session against every server version a hotel runs,
// side by side: a private Firebird 3.0 server and a private Firebird 4.0
// server with its packaged defaults (Srp256, WireCrypt Required), one of
// each for the whole test executable. What a run does must not depend on
// the server, except where a server refuses a statement as written.

#include "PrivateServer.h"
#include "RecordingView.h"
#include "ServerQueries.h"
#include "TableSnapshot.h"
#include "TestDatabase.h"

#include "db/EngineError.h"
#include "db/StatementRunner.h"
#include "sql/ServerScripts.h"
#include "update/OtherAttachmentsCheck.h"
#include "update/StayingGuests.h"
#include "update/UpdateSession.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <memory>

namespace {

using Choice = UpdateView::OthersAttachedChoice;

class OnEveryServer : public DatabaseTest {
  protected:
    OnEveryServer() : DatabaseTest(Content::SampleHotel) {}

    // One server of each version for the test executable: the Firebird 4
    // one takes seconds to prepare (minutes on a machine's first run, while
    // its chroot is made).
    static SuiteServer& suiteServer(ServerVersion version) {
        static SuiteServer firebird3(ServerVersion::Firebird3);
        static SuiteServer firebird4(ServerVersion::Firebird4);
        return version == ServerVersion::Firebird4 ? firebird4 : firebird3;
    }
    static PrivateServer& server(ServerVersion version) { return suiteServer(version).server(); }

    // A sample hotel of its own on the server, as that server writes it.
    ConnectionSettings hotelOn(ServerVersion version) {
        QString why;
        if (!suiteServer(version).ready(&why)) {
            ADD_FAILURE() << serverVersionName(version) << ": " << why.toStdString();
            return {};
        }
        const QString path = dir_.filePath(
            QStringLiteral("hotel-%1.fdb").arg(QLatin1String(serverVersionName(version))));
        if (!copyHotelDatabase(path, true, &why) || !server(version).adoptDatabase(path, &why)) {
            ADD_FAILURE() << serverVersionName(version) << ": " << why.toStdString();
            return {};
        }
        return {server(version).connectionString(path), QStringLiteral("SYSDBA"),
                server(version).password()};
    }

    // How often the log holds the text as a whole entry: a script's lines go
    // to the log as they are, joined by CR LF.
    qsizetype timesLogged(const QString& entry) const {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        return QString::fromUtf8(file.readAll()).count(entry + QStringLiteral("\r\n"));
    }

    QString valueOn(const ConnectionSettings& settings, const QString& sql) const {
        return valueThrough(settings, dir_.filePath(QStringLiteral("outside.log")), sql);
    }
};

// The times of "now" that the hotel's own procedures write differ from run
// to run: masked, the rows of two runs compare.
TableSnapshot withoutToday(const TableSnapshot& snapshot) {
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    auto masked = [&](QStringList values) {
        for (QString& v : values)
            if (v.startsWith(today))
                v = QStringLiteral("<dnes>");
        return values;
    };
    TableSnapshot out;
    for (auto table = snapshot.begin(); table != snapshot.end(); ++table) {
        TableRows rows = table.value();
        rows.rows.clear();
        for (auto row = table.value().rows.begin(); row != table.value().rows.end(); ++row)
            rows.rows.insert(
                masked(row.key().split(QStringLiteral(" | "))).join(QStringLiteral(" | ")),
                masked(row.value()));
        out.insert(table.key(), rows);
    }
    return out;
}

QStringList linesStartingWith(const QStringList& log, const QString& start) {
    QStringList out;
    for (const QString& line : log)
        if (line.startsWith(start))
            out << line;
    return out;
}

struct OptionCase {
    const char* name;
    int option;
};

class StayingGuestOptionOnEveryServer : public OnEveryServer,
                                        public ::testing::WithParamInterface<OptionCase> {};

// The full run with each option of step 7, then the stock update, through
// the session the window drives: on each server no statement fails, and the
// hotel's tables end as on Firebird 3. The stay-splitting procedure goes to
// Firebird 3 as written, byte for byte; Firebird 4 refuses its final SUSPEND
// and gets the same text without it, logged as sent.
TEST_P(StayingGuestOptionOnEveryServer, CompletesAndLeavesTheSameHotel) {
    const OptionCase& c = GetParam();
    const QString procedure = serverScriptText(ServerScript::DeleniPobytu);
    const QString sentAs = QLatin1String(StatementRunner::ExecLabel);
    std::optional<TableSnapshot> onFirebird3;
    for (const ServerVersion version : EveryServerVersion) {
        SCOPED_TRACE(serverVersionName(version));
        const ConnectionSettings settings = hotelOn(version);
        ASSERT_FALSE(settings.alias.isEmpty());
        QFile::remove(logPath());
        RecordingView view;
        view.option = c.option;
        {
            UpdateSession session(settings, settings.alias, *runLog_);
            ASSERT_TRUE(session.connect());
            session.runFullUpdate(view);
            session.runStockUpdate(view);
            EXPECT_EQ(session.failedStatements(), 0);
        }
        const QStringList lines = log();
        EXPECT_EQ(linesStartingWith(lines, QLatin1String(StatementRunner::ErrorLabel)),
                  QStringList());
        EXPECT_TRUE(view.events.contains("end full: completed, 0 failed"))
            << view.events.join('\n').toStdString();
        const bool four = version == ServerVersion::Firebird4;
        EXPECT_EQ(timesLogged(sentAs + procedure), four ? 0 : 1);
        EXPECT_EQ(timesLogged(sentAs + withoutFinalSuspend(procedure)), four ? 1 : 0);
        EXPECT_EQ(valueOn(settings, "select count(*) from rdb$procedures where "
                                    "rdb$procedure_name = 'REC_DPH_DELENIPOBYTU'"),
                  "1");

        const TableSnapshot hotel = withoutToday(takeHotelSnapshot(settings));
        if (!onFirebird3) {
            onFirebird3 = hotel;
            continue;
        }
        QStringList differences;
        for (const RowChange& change : diffSnapshots(*onFirebird3, hotel))
            differences << change.describe(hotel.value(change.table));
        EXPECT_EQ(differences, QStringList()) << "the hotel differs from the run on Firebird 3";
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachOption, StayingGuestOptionOnEveryServer,
    ::testing::Values(OptionCase{"a_Nothing", StayingGuests::Nothing},
                      OptionCase{"b_Split", StayingGuests::Split},
                      OptionCase{"c_SplitAndClose", StayingGuests::SplitAndClose},
                      OptionCase{"d_CloseWhole", StayingGuests::CloseWhole}),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return info.param.name; });

class EachServer : public OnEveryServer, public ::testing::WithParamInterface<ServerVersion> {};

// The window's look before the first statement, with an isql session of
// the Firebird 3 client attached to the hotel: seen on every server, with
// the time it attached as the server's local time.
TEST_P(EachServer, TheLookSeesAnIsqlAttachment) {
    const ConnectionSettings settings = hotelOn(GetParam());
    ASSERT_FALSE(settings.alias.isEmpty());
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"),
                                           QStringLiteral("SYSDBA"), QStringLiteral("-password"),
                                           settings.password.value_or(QString()), settings.alias});
    ASSERT_TRUE(isql.waitForStarted(10000));
    const QString attachedIsql = QStringLiteral(
        "select count(*) from MON$ATTACHMENTS where MON$REMOTE_PROCESS containing 'isql'");
    const QDeadlineTimer deadline(60000);
    while (valueOn(settings, attachedIsql) != "1" && !deadline.hasExpired())
        QThread::msleep(100);
    ASSERT_EQ(valueOn(settings, attachedIsql), "1") << isql.readAll().toStdString();

    QList<OtherAttachment> listed;
    RecordingView view;
    view.onOthersAttached = [&](const QList<OtherAttachment>& others) {
        listed = others;
        return Choice::Cancel;
    };
    view.onOthersNotLooked = [](const QString&) { return Choice::Cancel; };
    {
        UpdateSession session(settings, settings.alias, *runLog_);
        ASSERT_TRUE(session.connect());
        session.runFullUpdate(view);
        EXPECT_EQ(session.failedStatements(), 0);
    }
    isql.closeWriteChannel();
    isql.waitForFinished(10000);

    ASSERT_EQ(listed.size(), 1) << view.events.join('\n').toStdString();
    EXPECT_TRUE(listed[0].process.contains("isql")) << listed[0].process.toStdString();
    const QDateTime since = listed[0].since;
    EXPECT_TRUE(since.isValid());
    EXPECT_LE(qAbs(since.secsTo(QDateTime::currentDateTime())), 600)
        << "the server's local time: " << since.toString(Qt::ISODate).toStdString();
    EXPECT_FALSE(view.events.join('\n').contains("others not looked"));
    EXPECT_EQ(log().last(), OtherAttachmentsCheck::CancelledLogLine);
}

// An error whose code the Firebird 3 client has no text for reaches the log
// as a Czech sentence with the server's arguments, never as "unknown ISC
// error" alone; Firebird 3 takes the same block.
TEST_P(EachServer, ARefusalTheClientCannotNameIsToldInCzech) {
    const ConnectionSettings settings = hotelOn(GetParam());
    ASSERT_FALSE(settings.alias.isEmpty());
    Database database(settings, settings.alias);
    StatementRunner runner(database, *runLog_);
    const bool sent = runner.execute(QStringLiteral("execute block as begin suspend; end"));
    if (GetParam() == ServerVersion::Firebird3) {
        EXPECT_TRUE(sent);
        return;
    }
    EXPECT_FALSE(sent);
    const QStringList errors = linesStartingWith(log(), QLatin1String(StatementRunner::ErrorLabel));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("Server ohlasil chybu 335545265, pro kterou klientska "
                                   "knihovna Firebirdu nema text: Firebird 4 a novejsi "
                                   "neprijima SUSPEND v procedure bez RETURNS"))
        << errors[0].toStdString();
    EXPECT_FALSE(errors[0].contains("unknown ISC error")) << errors[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, EachServer, ::testing::ValuesIn(EveryServerVersion),
                         [](const ::testing::TestParamInfo<ServerVersion>& info) {
                             return std::string(serverVersionName(info.param));
                         });

} // namespace

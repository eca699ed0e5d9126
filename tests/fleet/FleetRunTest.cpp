// vlhdph2013-fleet itself against two private servers on loopback, one of
// them with its clock in 2012, and substitute hotels made from one copy of
// the sample hotel: good ones, and one for each fault the fleet must tell.

#include "LockHolder.h"
#include "PrivateServer.h"
#include "ServerQueries.h"
#include "SilentListener.h"
#include "TableSnapshot.h"
#include "TestDatabase.h"
#include "backup/ServiceManager.h"
#include "db/EngineError.h"
#include "db/FbApi.h"
#include "db/FieldText.h"
#include "db/RunLog.h"
#include "db/Statement.h"
#include "update/RunRecord.h"
#include "update/UnattendedView.h"
#include "update/UpdateLock.h"
#include "update/UpdateSession.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <functional>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Fleet {
    // Stays -1 when the process did not end through a normal exit, for example when a signal
    // killed it, so a crashed or killed fleet can never pass as exit code 0.
    int exitCode = -1;
    // Standard output decoded as UTF-8. The tests look in it for the fleet's summary lines and its
    // progress table.
    QString out;
    QString err;
};

// Every test shares one temporary folder, two private servers and two reference snapshots. They
// are made once per suite, so each test must use hotel names of its own. A test that changes a
// server's clock must set it back before it ends.
class FleetRun : public ::testing::Test {
  protected:
    // A failure here cannot fail a test directly. It is kept in setupError_ instead, and SetUp
    // fails every test with it.
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        // Only the early server gets the fake clock. The library is preloaded into its process,
        // and FAKETIME gives the absolute time it starts at.
        early_.addEnvironment("LD_PRELOAD", FakeClockLibrary);
        early_.addEnvironment("FAKETIME", "@2012-12-31 20:00:00");
        // The servers' security databases are made while the hotel is built.
        QString serverError;
        // Preparing the servers runs on a thread alongside the hotel build. serverError is
        // captured by reference and may be read only after the join below.
        std::thread servers([&] {
            QString why;
            // Both servers are prepared in turn by the same thread. When both fail, the second
            // failure's message overwrites the first.
            for (PrivateServer* server : {&now_, &early_})
                if (!server->prepare(dir_->filePath(server == &now_ ? "srv-now" : "srv-2012"),
                                     &why))
                    serverError = "private server: " + why;
        });
        // A separate why for the main thread, so the two threads never write the same string.
        QString why;
        // The template is the one copy every substitute hotel is made from. The reference
        // snapshots are taken only when it was built.
        const bool built = copyHotelDatabase(path("template"), true, &why);
        if (built) {
            // What every good hotel must look like: one clean update, then one
            // clean stock update, made here with the update session itself.
            updated_ = reference(path("ref"), false);
            // The order matters. The stock reference does not copy the template again: it runs the
            // stock update on the "ref" file the plain update has just left.
            updatedAndStock_ = reference(path("ref"), true);
        }
        // The join comes before serverError is read and before any server is started.
        servers.join();
        // A failed hotel build is reported first; a server error is reported only when the build
        // succeeded.
        if (!built)
            setupError_ = "no substitute hotel: " + why;
        else if (!serverError.isEmpty())
            setupError_ = serverError;
        // The servers are started only after everything else succeeded, and the first start that
        // fails ends the loop's effect. why is reused here because the main thread has finished
        // with it.
        for (PrivateServer* server : {&now_, &early_})
            if (setupError_.isEmpty() && !server->start(&why))
                setupError_ = "private server: " + why;
    }
    // Both servers are stopped before the folder is deleted, so no server still has a database in
    // it open while its files go.
    static void TearDownTestSuite() {
        now_.stop();
        early_.stop();
        delete dir_;
    }
    void SetUp() override {
        // Each test stops at once with the suite's setup error, instead of running against servers
        // or references that are not there.
        if (!setupError_.isEmpty())
            GTEST_FAIL() << setupError_.toStdString();
    }

    // Every database lives in the suite folder as <name>.fdb. For example, path("held") gives
    // <folder>/held.fdb.
    static QString path(const QString& name) { return dir_->filePath(name + ".fdb"); }

    // The update, or (stock) the stock update on the file the update made.
    static TableSnapshot reference(const QString& file, bool stock) {
        // Only the plain update starts from a fresh copy of the template. The stock run must find
        // the file the plain run has already updated.
        if (!stock)
            QFile::copy(path("template"), file);
        const RunLog log(file + ".log");
        {
            // The session opens the file locally, without a server. Its scope ends before the
            // snapshot opens the same file, so the session is destroyed first.
            UpdateSession session(localDatabase(file), file, log);
            UnattendedView view;
            session.connect();
            if (stock)
                session.runStockUpdate(view);
            else
                session.runFullUpdate(view);
        }
        Database database(localDatabase(file));
        TableSnapshot rows = takeSnapshot(database);
        // The update-lock and run-record tables are left out here and in snapshot(). Because both
        // sides drop them, every comparison covers only the hotel's own tables.
        rows.remove(QLatin1String(UpdateLock::TableName));
        rows.remove(QLatin1String(RunRecord::TableName));
        return rows;
    }

    // A copy of the sample hotel; nothing attaches it before the server does.
    static QString hotel(const QString& name) {
        const QString file = path(name);
        // The old file is removed first because QFile::copy does not overwrite an existing file.
        // Without the removal, a leftover copy would be reused silently.
        QFile::remove(file);
        EXPECT_TRUE(QFile::copy(path("template"), file));
        return file;
    }
    static QString on(PrivateServer& server, const QString& file) {
        return server.connectionString(file);
    }

    static TableSnapshot snapshot(PrivateServer& server, const QString& file) {
        // The snapshot is read through the server as SYSDBA, with the server's own password, so it
        // sees the database as the server has it.
        Database database({on(server, file), QStringLiteral("SYSDBA"), server.password()});
        TableSnapshot rows = takeSnapshot(database);
        rows.remove(QLatin1String(UpdateLock::TableName));
        rows.remove(QLatin1String(RunRecord::TableName));
        return rows;
    }
    static void expectSameRows(const TableSnapshot& expected, const TableSnapshot& actual,
                               const QString& hotel) {
        // Each differing row is reported as a separate non-fatal failure, prefixed with the
        // hotel's name. A single test can therefore list every difference in every hotel.
        for (const RowChange& c : diffSnapshots(expected, actual))
            ADD_FAILURE() << hotel.toStdString() << ": "
                          << c.describe(actual.value(c.table)).toStdString();
    }
    static QString serverValue(PrivateServer& server, const QString& file, const QString& sql) {
        // The read goes through the server as SYSDBA. Its statement log goes to outside.log, never
        // into a fleet's report folder.
        return valueThrough({on(server, file), QStringLiteral("SYSDBA"), server.password()},
                            dir_->filePath("outside.log"), sql);
    }

    // As SYSDBA, on the server's attachment to the file; empty, or the
    // server's refusal.
    static QString serverExec(PrivateServer& server, const QString& file, const QString& sql) {
        // The tests treat an empty result as success and compare it with QString().
        return execThrough({on(server, file), QStringLiteral("SYSDBA"), server.password()}, sql);
    }

    // [name] database=... lines; the password in [defaults] (SYSDBA's unless
    // the defaults' lines are given), mode 0600.
    static QString inventory(const QString& name, const QList<QStringList>& hotels,
                             QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner,
                             const QByteArray& defaults = {}) {
        // The file is <folder>/<name>.ini. Truncate means an inventory reused under the same name
        // is written from scratch.
        const QString file = dir_->filePath(name + ".ini");
        QFile ini(file);
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // When a test gives its own defaults, they replace the SYSDBA lines completely. Hotels on
        // the early server therefore carry a password line of their own, because the default
        // password is the now server's.
        ini.write("[defaults]\n" + (defaults.isEmpty() ? "user = SYSDBA\npassword = " +
                                                             now_.password().toUtf8() + "\n"
                                                       : defaults));
        // h[0] is the section name, h[1] is the database, and any further strings are written
        // verbatim as extra lines. For example, {"x", c, "role ="} gives "[x]", "database = c",
        // "role =".
        for (const QStringList& h : hotels) {
            ini.write("\n[" + h[0].toUtf8() + "]\ndatabase = " + h[1].toUtf8() + "\n");
            for (const QString& extra : h.mid(2))
                ini.write(extra.toUtf8() + "\n");
        }
        ini.close();
        // The permissions are set after writing. Some tests pass looser modes on purpose to
        // provoke the fleet's refusal.
        QFile::setPermissions(file, mode);
        return file;
    }

    static QProcess* startFleet(const QStringList& arguments) {
        // The caller owns the process and must hand it to finish, which waits for it and deletes
        // it.
        auto* process = new QProcess;
        process->start(QStringLiteral(VLH_FLEET_PROGRAM), arguments);
        EXPECT_TRUE(process->waitForStarted(10000));
        return process;
    }
    static Fleet finish(QProcess* process) {
        // The run may take up to 240 s. A run still going then only adds a failure, and its output
        // is read anyway.
        EXPECT_TRUE(process->waitForFinished(240000));
        // The output is read after the process has ended, so everything the fleet printed is
        // already buffered.
        Fleet result{process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1,
                     QString::fromUtf8(process->readAllStandardOutput()),
                     QString::fromUtf8(process->readAllStandardError())};
        delete process;
        return result;
    }
    // Start and wait in one call, for tests that do nothing while the fleet runs.
    static Fleet fleet(const QStringList& arguments) { return finish(startFleet(arguments)); }
    // The processes a process has started (each of its threads may have).
    static QList<pid_t> childrenOf(pid_t parent) {
        QList<pid_t> children;
        // Under Linux, each thread lists only the children it started itself in
        // /proc/<pid>/task/<tid>/children. Every task must be read to find all of a process's
        // children.
        QDirIterator tasks(QStringLiteral("/proc/%1/task").arg(parent),
                           QDir::Dirs | QDir::NoDotAndDotDot);
        while (tasks.hasNext()) {
            QFile list(tasks.next() + QStringLiteral("/children"));
            if (list.open(QIODevice::ReadOnly))
                for (const QByteArray& pid : list.readAll().split(' '))
                    if (!pid.trimmed().isEmpty())
                        children << static_cast<pid_t>(pid.trimmed().toInt());
        }
        return children;
    }

    static QJsonObject report(const QString& out) {
        // The report is read from the --out folder the fleet was given.
        QFile file(QDir(out).filePath("report.json"));
        // A missing report adds a failure but still returns an empty object, so the checks that
        // follow fail one by one instead of crashing.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << out.toStdString();
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    // report.json as docs/fleet.md gives its schema.
    static void expectReportMatchesSchema(const QString& out) {
        QProcess check;
        // The checker script gets the documentation and the report, and exit code 0 means the
        // report fits the schema. Its standard error is printed when it does not.
        check.start(QStringLiteral("python3"),
                    {QStringLiteral(VLH_REPORT_SCHEMA_CHECK), QStringLiteral(VLH_FLEET_DOC),
                     QDir(out).filePath("report.json")});
        // The ASSERT returns only from this helper. The test itself goes on after a checker that
        // did not finish.
        ASSERT_TRUE(check.waitForFinished(60000));
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    }
    static QJsonObject hotelIn(const QJsonObject& report, const QString& name) {
        // The first hotel with the name is returned. When there is none, the failure names it and
        // the empty object makes later checks fail.
        for (const QJsonValue& h : report["hotels"].toArray())
            if (h.toObject()["name"].toString() == name)
                return h.toObject();
        ADD_FAILURE() << "no hotel " << name.toStdString() << " in the report";
        return {};
    }
    static QStringList phaseStates(const QJsonObject& hotel) {
        QStringList states;
        // The entries are kept in the report's order, as "phase=state", e.g. "preflight=ok". Tests
        // compare the whole list, so an extra or reordered phase fails.
        for (const QJsonValue& p : hotel["phases"].toArray())
            states << p.toObject()["phase"].toString() + "=" + p.toObject()["state"].toString();
        return states;
    }
    static QStringList logLines(const QString& out, const QString& hotel) {
        // The log path is relative to the --out folder: <out>/<hotel>/VLHDPH2013.log.
        return logMessages(QDir(out).filePath(hotel + "/VLHDPH2013.log"));
    }
    // No file the fleet leaves behind holds a password.
    static void expectNoPasswordIn(const QString& out, const QStringList& passwords) {
        // Every file is checked, in every subfolder of the report folder: reports, histories and
        // logs alike.
        QDirIterator files(out, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            for (const QString& password : passwords)
                EXPECT_FALSE(bytes.contains(password.toUtf8())) << file.fileName().toStdString();
        }
    }

    // Debian's libfaketime, the variant for programs with threads.
    static constexpr const char* FakeClockLibrary =
        "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1";
    // The members are static inline, so every test sees the same folder and the same two servers,
    // and one test's hotels stay on disk for the next.
    static inline QTemporaryDir* dir_ = nullptr;
    // Empty unless setup failed; it is checked at the start of every test.
    static inline QString setupError_;
    static inline PrivateServer now_;
    static inline PrivateServer early_; // its clock in 2012
    // The rows a good hotel has after one plain update. The snapshot is taken through a local
    // attachment, without the lock and run-record tables.
    static inline TableSnapshot updated_;
    // The rows a good hotel has after the update and then the stock update. Every good hotel is
    // compared with it.
    static inline TableSnapshot updatedAndStock_;
};

// The three hotels that must pass every phase of the dozen-hotel run.
const QStringList Good = {"good-1", "good-2", "good-3"};

TEST_F(FleetRun, AllOverADozenHotelsTellsEachFaultAndUpdatesOnlyTheGoodOnes) {
    // Each is a plain copy of the template, attached by nothing until the fleet comes.
    for (const QString& name : Good)
        hotel(name);
    hotel("early");
    hotel("wrong-password");
    hotel("held");
    // Already updated by an earlier run: updated again, it stays as it was.
    {
        // This hotel is updated locally, fully and with stock, before the fleet runs. The fleet
        // must then see both as already done.
        const QString file = hotel("updated");
        const RunLog log(dir_->filePath("updated-before.log"));
        UpdateSession session(localDatabase(file), file, log);
        UnattendedView view;
        session.connect();
        session.runFullUpdate(view);
        session.runStockUpdate(view);
    }
    // The dialect is set on the local file before any server attaches it. The fleet's pre-flight
    // must report this as a finding.
    setDatabaseDialect(hotel("dialect-3"), 3);
    {
        // The drop is committed in its own transaction, so the server sees the table already gone.
        Database local(localDatabase(hotel("table-missing")));
        local.open();
        fb::Transaction t = local.startStatementTransaction();
        fb::Statement(local.attachment(), t.get(), "drop table FBS_PROD_ITEMS_R").execute();
        t.commit();
    }
    // Taken before the fleet runs, so that after the run the held and table-missing hotels can be
    // shown unchanged.
    const TableSnapshot heldBefore = snapshot(now_, path("held"));
    const TableSnapshot missingBefore = snapshot(now_, path("table-missing"));
    // The holder keeps its attachment to "held" for the whole test, so the fleet's pre-flight
    // finds another attachment there.
    LockHolder holder(QStringLiteral(VLH_LOCK_HOLDER));
    QString why;
    ASSERT_TRUE(holder.start(on(now_, path("held")), now_.password(), &why)) << why.toStdString();

    QList<QStringList> hotels;
    for (const QString& name : Good)
        hotels << QStringList{name, on(now_, path(name))};
    // Port 1 on loopback, where no server listens, gives a connection failure in the pre-flight.
    hotels << QStringList{"unreachable", "127.0.0.1/1:/nowhere/hotel.fdb"}
           << QStringList{"wrong-password", on(now_, path("wrong-password")),
                          "password = not-the-password"}
           << QStringList{"dialect-3", on(now_, path("dialect-3"))}
           << QStringList{"held", on(now_, path("held"))}
           << QStringList{"table-missing", on(now_, path("table-missing"))}
           << QStringList{"updated", on(now_, path("updated"))}
           << QStringList{"early", on(early_, path("early")), "password = " + early_.password()};
    const QString ini = inventory("dozen", hotels);
    const QString out = dir_->filePath("dozen-out");

    // Four jobs run the hotels side by side. The "all" command runs every phase in turn.
    const Fleet run = fleet({ini, "all", "--jobs", "4", "--out", out});
    // Exit code 1: the run finished, but not every hotel ended ok.
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QJsonObject r = report(out);
    EXPECT_EQ(r["command"].toString(), "all");

    expectReportMatchesSchema(out);
    for (const QString& name : Good) {
        const QJsonObject h = hotelIn(r, name);
        EXPECT_EQ(h["state"].toString(), "ok") << name.toStdString();
        EXPECT_EQ(phaseStates(h),
                  (QStringList{"preflight=ok", "backup=ok", "update=ok", "stock=ok", "verify=ok"}))
            << name.toStdString();
        // Each good hotel must hold exactly the rows of the update plus the stock update.
        expectSameRows(updatedAndStock_, snapshot(now_, path(name)), name);
        QFile verify(QDir(out).filePath(name + "/verify.json"));
        ASSERT_TRUE(verify.open(QIODevice::ReadOnly)) << verify.fileName().toStdString();
        EXPECT_TRUE(QJsonDocument::fromJson(verify.readAll()).object()["ok"].toBool());
        // The update's start line appears once in the hotel's log, so the update was sent exactly
        // once.
        EXPECT_EQ(logLines(out, name).filter("SPUSTENI AKT.").size(), 1);
        // The report gives the log path relative to the --out folder.
        EXPECT_EQ(h["log"].toString(), name + "/VLHDPH2013.log");
    }

    // Updated before the fleet came: no backup stands for the one before the
    // update, and the update does not run a second time; the hotel is done.
    {
        const QJsonObject h = hotelIn(r, "updated");
        EXPECT_EQ(h["state"].toString(), "ok");
        EXPECT_EQ(phaseStates(h), (QStringList{"preflight=ok", "backup=skipped", "update=skipped",
                                               "stock=ok", "verify=ok"}));
        const QJsonArray phases = h["phases"].toArray();
        // Entries 1 and 2 are the backup and update phases, in the report's phase order. Both are
        // passed over because the update had already run.
        for (const int passed : {1, 2}) {
            EXPECT_TRUE(phases[passed].toObject()["passed_over"].toBool());
            EXPECT_TRUE(phases[passed].toObject()["detail"].toString().contains("již proběhla"));
        }
        // No backup object is recorded at all, since none would stand for the database before the
        // update.
        EXPECT_FALSE(phases[1].toObject().contains("backup"));
        EXPECT_TRUE(phases[1].toObject()["detail"].toString().contains(
            "tato složka zálohu před aktualizací nemá"));
        // No backup named after this hotel was written next to the databases.
        EXPECT_EQ(QDir(dir_->path()).entryList({"updated-*.fbk"}), QStringList());
        EXPECT_EQ(logLines(out, "updated").filter("SPUSTENI AKT.").size(), 0);
        expectSameRows(updatedAndStock_, snapshot(now_, path("updated")), "updated");
    }

    // Stopped by the pre-flight: no run log, since not a statement was sent.
    const QList<QPair<QString, QString>> stoppedEarly = {{"unreachable", "preflight=failed"},
                                                         {"wrong-password", "preflight=failed"},
                                                         {"dialect-3", "preflight=findings"},
                                                         {"held", "preflight=findings"},
                                                         {"table-missing", "preflight=findings"}};
    // Each stopped hotel has exactly one phase. Its overall state is that phase's state:
    // section('=', 1) takes "findings" from "preflight=findings".
    for (const auto& [name, phases] : stoppedEarly) {
        const QJsonObject h = hotelIn(r, name);
        EXPECT_EQ(phaseStates(h), QStringList{phases}) << name.toStdString();
        EXPECT_EQ(h["state"].toString(), phases.section('=', 1)) << name.toStdString();
        // The absence of a run log shows that the pre-flight sent no statement of the update.
        EXPECT_FALSE(QFile::exists(QDir(out).filePath(name + "/VLHDPH2013.log")))
            << name.toStdString();
        // Standard output carries the summary, and it must name every stopped hotel.
        EXPECT_TRUE(run.out.contains(name)) << "summary misses " << name.toStdString();
    }
    const QString refused =
        hotelIn(r, "wrong-password")["phases"].toArray()[0].toObject()["detail"].toString();
    // The refusal must say where the user and the password each came from: the [defaults] section
    // and the hotel's own section.
    EXPECT_TRUE(refused.contains("přihlášení uživatele SYSDBA (uživatel: sekce [defaults] "
                                 "inventáře; heslo: sekce [wrong-password] inventáře)"))
        << refused.toStdString();
    EXPECT_TRUE(hotelIn(r, "held")["phases"].toArray()[0].toObject()["detail"].toString().contains(
        "uživatel SYSDBA"))
        << "the pre-flight names the holder's attachment";
    EXPECT_TRUE(
        hotelIn(r, "table-missing")["phases"].toArray()[0].toObject()["detail"].toString().contains(
            "FBS_PROD_ITEMS_R"));
    // Both hotels must be exactly as they were before the fleet ran.
    expectSameRows(heldBefore, snapshot(now_, path("held")), "held");
    expectSameRows(missingBefore, snapshot(now_, path("table-missing")), "table-missing");

    // The server in 2012: updated, the stock update waits, no verify.
    const QJsonObject early = hotelIn(r, "early");
    // The state is "pending" rather than ok or failed, because the stock update waits on the early
    // server's clock.
    EXPECT_EQ(early["state"].toString(), "pending");
    EXPECT_EQ(phaseStates(early),
              (QStringList{"preflight=ok", "backup=ok", "update=ok", "stock=pending"}));
    EXPECT_TRUE(run.out.contains("čeká na 1.1.2013")) << run.out.toStdString();
    // Compared with updated_, not updatedAndStock_: the update ran, but the stock update did not.
    expectSameRows(updated_, snapshot(early_, path("early")), "early");

    const QJsonObject counts = r["counts"].toObject();
    // The counts must be JSON numbers, not strings.
    EXPECT_TRUE(counts["ok"].isDouble());
    // Ten hotels in all: ok 4 is good-1 to good-3 plus "updated"; failed 2 is unreachable and
    // wrong-password; findings 3 is dialect-3, held and table-missing; pending 1 is early.
    EXPECT_EQ(counts["ok"].toInt(), 4);
    EXPECT_EQ(counts["failed"].toInt(), 2);
    EXPECT_EQ(counts["findings"].toInt(), 3);
    EXPECT_EQ(counts["pending"].toInt(), 1);
    EXPECT_TRUE(QFile::exists(QDir(out).filePath("report.html")));
    // The inventory's wrong password is checked too, so even a rejected password must not be
    // written anywhere.
    expectNoPasswordIn(out, {now_.password(), early_.password(), "not-the-password"});
}

TEST_F(FleetRun, UpdateOfAHeldHotelIsHeldAndAFrozenServerTimesOut) {
    hotel("held-2");
    // The holder attaches to held-2 before the fleet starts and keeps its attachment until the
    // test ends.
    LockHolder holder(QStringLiteral(VLH_LOCK_HOLDER));
    QString why;
    ASSERT_TRUE(holder.start(on(now_, path("held-2")), now_.password(), &why)) << why.toStdString();
    // The test uses the listener's port as a server that never answers. accepted() counts the
    // connections it took.
    SilentListener frozen;
    ASSERT_GT(frozen.port(), 0);
    // One inventory serves both fleets; --hotel picks which single hotel each of them runs.
    const QString ini = inventory(
        "faults", {{"held-2", on(now_, path("held-2"))},
                   {"frozen", QStringLiteral("127.0.0.1/%1:/srv/hotel.fdb").arg(frozen.port())}});
    const QString heldOut = dir_->filePath("held-out");
    const QString frozenOut = dir_->filePath("frozen-out");
    // Side by side: two fleets with folders of their own.
    QProcess* held = startFleet({ini, "update", "--hotel", "held-2", "--out", heldOut});
    QProcess* frozenRun = startFleet(
        {ini, "update", "--hotel", "frozen", "--timeout-per-hotel", "2", "--out", frozenOut});
    const Fleet heldRun = finish(held);
    const Fleet timedOut = finish(frozenRun);

    EXPECT_EQ(heldRun.exitCode, 1);
    const QJsonObject h = hotelIn(report(heldOut), "held-2");
    EXPECT_EQ(h["state"].toString(), "held");
    // The checked backup the update takes first is refused while the other
    // run holds the database (it would be half updated), and says who.
    EXPECT_EQ(phaseStates(h), (QStringList{"backup=held"}));
    const QJsonObject refused = h["phases"].toArray()[0].toObject();
    // The report keeps the refused backup step's own exit code.
    EXPECT_EQ(refused["exit_code"].toInt(), 3);
    EXPECT_TRUE(refused["detail"].toString().contains("jiný běh programu"))
        << refused["detail"].toString().toStdString();
    // No statement of the update reached the log, so nothing was sent to the held database.
    for (const QString& line : logLines(heldOut, "held-2"))
        EXPECT_FALSE(line.startsWith("EXEC SQL") || line.startsWith("SELECT SQL"))
            << line.toStdString();
    // The row with percentage 14 is still there, so the hotel was not updated.
    EXPECT_EQ(
        serverValue(now_, path("held-2"), "select count(*) from pos_taxes where percentage = 14"),
        "1");

    EXPECT_EQ(timedOut.exitCode, 1);
    const QJsonObject f = hotelIn(report(frozenOut), "frozen");
    EXPECT_EQ(f["state"].toString(), "timed_out");
    // Its real time, and what a backup cut off may leave.
    const QJsonObject cut = f["phases"].toArray()[0].toObject();
    // The phase's recorded time must reflect real waiting: at least 1.5 s of the 2 s limit.
    EXPECT_GE(cut["seconds"].toDouble(), 1.5);
    EXPECT_TRUE(cut["detail"].toString().contains("soubor zálohy"))
        << cut["detail"].toString().toStdString();
    // At least one accepted connection shows that the fleet really reached the listener, rather
    // than failing before it.
    EXPECT_GE(frozen.accepted(), 1u);
}

TEST_F(FleetRun, FailedCanaryTouchesNoOtherHotel) {
    // The snapshot is taken before the fleet is made, to show later that the second hotel was
    // never touched.
    const TableSnapshot before = snapshot(now_, hotel("after-canary"));
    // No file named "template-missing" is ever copied, so the canary's database does not exist and
    // the canary fails.
    const QString ini = inventory("canary", {{"canary", on(now_, path("template-missing"))},
                                             {"after-canary", on(now_, path("after-canary"))}});
    const QString out = dir_->filePath("canary-out");
    // "--canary 1" runs the first hotel alone before any other hotel starts.
    const Fleet run = fleet({ini, "update", "--canary", "1", "--out", out});
    EXPECT_EQ(run.exitCode, 1);
    const QJsonObject r = report(out);
    EXPECT_EQ(hotelIn(r, "canary")["state"].toString(), "failed");
    EXPECT_EQ(hotelIn(r, "after-canary")["state"].toString(), "skipped");
    // The skipped hotel gets no folder at all in the report directory.
    EXPECT_FALSE(QDir(QDir(out).filePath("after-canary")).exists());
    expectSameRows(before, snapshot(now_, path("after-canary")), "after-canary");
}

TEST_F(FleetRun, InterruptedFleetResumesWithoutDoingAnyHotelTwice) {
    const QStringList names = {"resume-1", "resume-2", "resume-3", "resume-4"};
    QList<QStringList> hotels;
    for (const QString& name : names)
        hotels << QStringList{name, on(now_, hotel(name))};
    const QString ini = inventory("resume", hotels);
    const QString out = dir_->filePath("resume-out");

    // Two jobs, so some hotels can finish while others are still going when the signal comes.
    QProcess* first = startFleet({ini, "update", "--jobs", "2", "--out", out});
    // Once a hotel has ended well, Ctrl+C.
    auto oneHotelOk = [&] {
        QFile file(QDir(out).filePath("report.json"));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        for (const QJsonValue& h : QJsonDocument::fromJson(file.readAll())["hotels"].toArray())
            if (h.toObject()["state"].toString() == "ok")
                return true;
        return false;
    };
    // Polls for at most 2400 × 25 ms = 60 s. The signal is sent even when no hotel has ended by
    // then.
    for (int i = 0; i < 2400 && !oneHotelOk(); ++i)
        QThread::msleep(25);
    ::kill(static_cast<pid_t>(first->processId()), SIGINT);
    const Fleet interrupted = finish(first);
    EXPECT_EQ(interrupted.exitCode, 130) << interrupted.err.toStdString();
    const QJsonObject r1 = report(out);
    QStringList doneFirst;
    for (const QString& name : names) {
        const QString state = hotelIn(r1, name)["state"].toString();
        // After an interrupt, a hotel may only have finished, been interrupted, or never started.
        EXPECT_TRUE(state == "ok" || state == "interrupted" || state == "skipped")
            << name.toStdString() << " " << state.toStdString();
        if (state == "ok")
            doneFirst << name;
        if (state == "skipped") {
            // A skipped hotel never started, so it has no run log.
            EXPECT_FALSE(QFile::exists(QDir(out).filePath(name + "/VLHDPH2013.log")));
        }
    }
    ASSERT_FALSE(doneFirst.isEmpty());
    // If every hotel finished before the signal, the second run would have nothing to resume.
    EXPECT_LT(doneFirst.size(), names.size()) << "the signal came too late to test resuming";

    // The same inventory and the same --out folder, so the second run reads the first run's
    // history.
    const Fleet resumed = fleet({ini, "update", "--jobs", "2", "--out", out});
    EXPECT_EQ(resumed.exitCode, 0) << resumed.out.toStdString();
    const QJsonObject r2 = report(out);
    for (const QString& name : names) {
        const QJsonObject h = hotelIn(r2, name);
        EXPECT_EQ(h["state"].toString(), "ok") << name.toStdString();
        // Counts how many times the update started in this hotel's log, across both runs.
        const int runs = logLines(out, name).filter("SPUSTENI AKT.").size();
        if (doneFirst.contains(name)) {
            EXPECT_TRUE(h["detail"].toString().contains("znovu nespuštěno"));
            // A hotel that ended ok in the first run is not run again; its detail says so, and its
            // log shows one start.
            EXPECT_EQ(runs, 1) << name.toStdString();
        } else {
            // A hotel interrupted mid-update may have started once before, so up to two starts are
            // allowed.
            EXPECT_LE(runs, 2) << name.toStdString();
        }
        // The rate rows the update works on are checked directly on the server.
        EXPECT_EQ(serverValue(now_, path(name),
                              "select count(*) from fbs_vat where vat_rate in (15, 21)"),
                  "2")
            << name.toStdString();
        // Compared with updated_, because the command was "update" without the stock step.
        expectSameRows(updated_, snapshot(now_, path(name)), name);
    }
}

// Rows of step 3 held by another attachment, made once the pre-flight has
// ended (it would see it): the update sends steps 1 and 2 and waits there,
// and the signal comes; the held statement gives up after its lock wait and
// nothing more is sent. The hotel is half updated.
TEST_F(FleetRun, AllInterruptedInTheUpdateGoesOnFromTheUpdate) {
    // The only hotel of this test, so the fleet has exactly one worker to find.
    const QString file = hotel("half");
    const QString ini = inventory("half", {{"half", on(now_, file)}});
    const QString out = dir_->filePath("half-out");

    QProcess* first = startFleet({ini, "all", "--out", out});
    QByteArray progress;
    // Reads standard output until a line mentions the pre-flight. Each read waits at most 240 s,
    // and a failed read ends the loop.
    while (!progress.contains("preflight") && first->waitForReadyRead(240000))
        progress += first->readAllStandardOutput();
    // The progress table prints the phase and its state, separated by two spaces.
    ASSERT_TRUE(progress.contains("preflight  ok")) << progress.toStdString();
    // The hotel's worker waits, stopped, in its backup while the rows are
    // taken: an attach right after the pre-flight's detach can take the
    // server longer than the backup and the update's first steps.
    const QList<pid_t> workers = childrenOf(static_cast<pid_t>(first->processId()));
    ASSERT_EQ(workers.size(), 1);
    // The worker is frozen so the holder can take the rows before the update reaches them.
    ASSERT_EQ(::kill(workers[0], SIGSTOP), 0);
    Database holder({on(now_, file), QStringLiteral("SYSDBA"), now_.password()});
    holder.open();
    fb::Transaction held = holder.startStatementTransaction();
    // A no-op update on the rows with dph 14 takes their row locks in the held transaction without
    // changing any value.
    fb::Statement(holder.attachment(), held.get(),
                  QStringLiteral("update cissluz set dph = dph where dph = 14"))
        .execute();
    fb::Statement step3Rows(
        holder.attachment(), held.get(),
        QStringLiteral("select count(*) from cissluz where dph = 14 and typsluzby <> 1"));
    // A non-zero count, read in the holder's own transaction, shows the rows still had dph 14 when
    // they were locked. The update had therefore not changed them yet.
    EXPECT_NE(fetchRowsAsText(step3Rows, 1).value(0).value(0), "0")
        << "held before the update changed them";
    // The worker resumes: it finishes the backup, sends the first steps, and blocks on the locked
    // rows.
    ASSERT_EQ(::kill(workers[0], SIGCONT), 0);
    const QString logFile = QDir(out).filePath("half/VLHDPH2013.log");
    // Waits up to 24000 × 10 ms = 240 s for the log to show the statement on cissluz. Only then
    // does the interrupt fall inside the update.
    for (int i = 0; i < 24000 && logMessages(logFile).filter("update cissluz").isEmpty(); ++i)
        QThread::msleep(10);
    ::kill(static_cast<pid_t>(first->processId()), SIGINT);
    const Fleet interrupted = finish(first);
    // The locks are released only after the fleet has ended, so the blocked statement gets no
    // chance to finish.
    held.rollbackQuietly();
    holder.close();
    EXPECT_EQ(interrupted.exitCode, 130) << interrupted.out.toStdString();
    EXPECT_EQ(phaseStates(hotelIn(report(out), "half")),
              (QStringList{"preflight=ok", "backup=ok", "update=interrupted"}));
    // The percentage 14 tax row is gone, yet cissluz still has rows with dph 14: the hotel is half
    // updated.
    EXPECT_EQ(serverValue(now_, file, "select count(*) from pos_taxes where percentage = 14"), "0");
    EXPECT_NE(serverValue(now_, file, "select count(*) from cissluz where dph = 14"), "0");
    QFile backupReport(QDir(out).filePath("half/backup.json"));
    ASSERT_TRUE(backupReport.open(QIODevice::ReadOnly));
    // Kept to show later that the resumed run did not write the backup report again.
    const QByteArray backupBefore = backupReport.readAll();
    backupReport.close();

    // The resume uses the same --out folder, so it picks up the history from the interrupted run.
    const Fleet resumed = fleet({ini, "all", "--out", out});
    EXPECT_EQ(resumed.exitCode, 0) << resumed.out.toStdString();
    const QJsonObject h = hotelIn(report(out), "half");
    EXPECT_EQ(h["state"].toString(), "ok");
    EXPECT_EQ(phaseStates(h),
              (QStringList{"preflight=ok", "backup=ok", "update=ok", "stock=ok", "verify=ok"}));
    QStringList earlier;
    // earlier_run marks phases taken over from an earlier run rather than run now.
    for (const QJsonValue& p : h["phases"].toArray())
        if (p.toObject()["earlier_run"].toBool())
            earlier << p.toObject()["phase"].toString();
    // The pre-flight and the backup are reused, while the update runs again.
    EXPECT_EQ(earlier, (QStringList{"preflight", "backup"}));
    expectSameRows(updatedAndStock_, snapshot(now_, file), "half");
    // Two starts in the log: the one that was interrupted and the one that resumed.
    EXPECT_EQ(logLines(out, "half").filter("SPUSTENI AKT.").size(), 2);
    ASSERT_TRUE(backupReport.open(QIODevice::ReadOnly));
    EXPECT_EQ(backupReport.readAll(), backupBefore) << "the backup was made again";
    // Still a single backup file for this hotel, so the resumed run did not make a second one.
    EXPECT_EQ(QDir(dir_->path()).entryList({"half-*.fbk"}).size(), 1);

    // --again starts over, with the pre-flight.
    const Fleet again = fleet({ini, "all", "--again", "--out", out});
    EXPECT_EQ(again.exitCode, 0) << again.out.toStdString();
    EXPECT_EQ(hotelIn(report(out), "half")["phases"].toArray()[0].toObject()["earlier_run"],
              QJsonValue(false));
}

// A hotel that hands out no SYSDBA password: a user of its own, an
// administrator of the hotel database only through the role RDB$ADMIN that
// [defaults] gives. The same user without the role is what the pre-flight
// stops.
TEST_F(FleetRun, TheInventorysRoleIsSentInEveryPhase) {
    const QString user = QStringLiteral("SPRAVCE_FLOTILY");
    const QString password = QStringLiteral("heslo-spravce");
    // "create or alter" lets this run more than once on the same server. An empty result means the
    // server accepted the statement.
    ASSERT_EQ(serverExec(now_, path("template"),
                         QStringLiteral("create or alter user %1 password '%2' using plugin Srp")
                             .arg(user, password)),
              QString());
    // For the restore that checks the backup.
    ASSERT_EQ(serverExec(now_, path("template"), "grant create database to user " + user),
              QString());
    // The role is granted in each hotel's own database, after the copy, so both hotels give the
    // user the same rights.
    for (const QString& name : {QStringLiteral("with-role"), QStringLiteral("role-left-out")}) {
        hotel(name);
        ASSERT_EQ(serverExec(now_, path(name), "grant RDB$ADMIN to " + user), QString());
    }
    // The snapshot is taken before the fleet runs, to show that the stopped hotel stays untouched.
    const TableSnapshot before = snapshot(now_, path("role-left-out"));
    // "role =" in the second section replaces the RDB$ADMIN role from [defaults] with an empty
    // one.
    const QString ini = inventory("roles",
                                  {{"with-role", on(now_, path("with-role"))},
                                   {"role-left-out", on(now_, path("role-left-out")), "role ="}},
                                  QFile::ReadOwner | QFile::WriteOwner,
                                  "user = " + user.toUtf8() + "\npassword = " + password.toUtf8() +
                                      "\nrole = RDB$ADMIN\n");
    const QString out = dir_->filePath("roles-out");

    const Fleet run = fleet({ini, "all", "--out", out});
    // Exit code 1, because one of the two hotels is stopped by the pre-flight.
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    const QJsonObject r = report(out);
    const QJsonObject withRole = hotelIn(r, "with-role");
    EXPECT_EQ(phaseStates(withRole),
              (QStringList{"preflight=ok", "backup=ok", "update=ok", "stock=ok", "verify=ok"}))
        << QJsonDocument(withRole).toJson().toStdString();
    // No engine error in the log means no statement was refused for a lack of rights.
    EXPECT_EQ(logLines(out, "with-role").filter("ENGINE ERROR"), QStringList());
    expectSameRows(updatedAndStock_, snapshot(now_, path("with-role")), "with-role");
    // The update ran as the user, not as SYSDBA.
    EXPECT_EQ(
        serverValue(now_, path("with-role"),
                    "select count(*) from rdb$procedures where rdb$owner_name = '" + user + "'"),
        "4");

    const QJsonObject leftOut = hotelIn(r, "role-left-out");
    EXPECT_EQ(phaseStates(leftOut), QStringList{"preflight=findings"});
    const QString finding = leftOut["phases"].toArray()[0].toObject()["detail"].toString();
    // The finding names the user together with a marker that no role was used.
    EXPECT_TRUE(finding.contains(user + " (bez role)")) << finding.toStdString();
    expectSameRows(before, snapshot(now_, path("role-left-out")), "role-left-out");
    // The password from these custom defaults must not leak into the report folder either.
    expectNoPasswordIn(out, {password});
}

TEST_F(FleetRun, BadInventoryIsRefusedAndNothingIsDone) {
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    // Each case writes one inventory with the given file mode and expects the fleet to refuse it
    // with a text on standard error.
    struct Case {
        QString name;
        QFile::Permissions mode;
        QByteArray defaults;
        QString says;
        // This default is evaluated for each case when it is built, while the now server is
        // already running.
        QList<QStringList> hotels = {{"x", on(now_, path("template"))}};
    };
    const QList<Case> cases = {
        {"readable", ownerOnly | QFile::ReadGroup | QFile::ReadOther, {}, "chmod go-rwx"},
        {"writable", ownerOnly | QFile::WriteGroup, {}, "chmod go-w"},
        // The password above the first section would be dropped.
        {"key-above", ownerOnly, {}, "řádek 1: klíč „password“ je nad první sekcí"},
        // One database in two sections, its server and file written two
        // ways: the second's backup "before the update" would be of the
        // database the first updated.
        {"same-database",
         ownerOnly,
         {},
         "hotel druhy má stejnou databázi jako hotel prvni (řádek 5)",
         {{"prvni", on(now_, path("template"))},
          {"druhy", QStringLiteral("127.1/%1:%2")
                        .arg(now_.port())
                        .arg(QFileInfo(path("template")).path() + "/./template.fdb")}}},
    };
    for (const Case& c : cases) {
        QString ini = inventory(c.name, c.hotels, c.mode);
        // The password line is put before [defaults], above every section.
        if (c.name == "key-above") {
            QFile file(ini);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray body = file.readAll();
            file.close();
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("password = " + now_.password().toUtf8() + "\n" + body);
        }
        const QString out = dir_->filePath(c.name + "-out");
        // Every case expects exit code 2, the refusal text on standard error, and no --out folder
        // created.
        const Fleet run = fleet({ini, "preflight", "--out", out});
        EXPECT_EQ(run.exitCode, 2) << c.name.toStdString();
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
        EXPECT_FALSE(QDir(out).exists()) << c.name.toStdString();
    }
}

// 31.12 on a server whose clock says so, then after midnight, as the
// summary says: every hotel waits for 1.1.2013 and the run ends well; then
// stock, verify and all again in the same folder back up and update each
// hotel once, the backup before the update.
TEST_F(FleetRun, TheNightOf31DecemberThenStockVerifyAndAllInOneFolder) {
    const QStringList names = {"night-1", "night-2"};
    QList<QStringList> hotels;
    // Hotels on the early server need a password line of their own, because the default password
    // belongs to the now server.
    for (const QString& name : names)
        hotels << QStringList{name, on(early_, hotel(name)), "password = " + early_.password()};
    const QString ini = inventory("night", hotels);
    const QString out = dir_->filePath("night-out");

    // With "--canary 1" the first hotel runs alone first. The exit code is still 0 although the
    // stock update waits.
    const Fleet night = fleet({ini, "all", "--canary", "1", "--out", out});
    EXPECT_EQ(night.exitCode, 0) << night.out.toStdString() << night.err.toStdString();
    for (const QString& name : names)
        EXPECT_EQ(phaseStates(hotelIn(report(out), name)),
                  (QStringList{"preflight=ok", "backup=ok", "update=ok", "stock=pending"}))
            << name.toStdString();
    // The summary names the waiting hotels and gives their count, 2.
    EXPECT_TRUE(night.out.contains("Čekají na 1.1.2013 (2): night-1, night-2"))
        << night.out.toStdString();
    // The summary suggests the command to run again, with the same --out folder.
    EXPECT_TRUE(night.out.contains(" all --out ")) << night.out.toStdString();
    // No hotel is listed as needing a person.
    EXPECT_FALSE(night.out.contains("Potřebují zásah")) << night.out.toStdString();
    // Kept to show later that later commands did not write the backup reports again.
    QMap<QString, QByteArray> backupReports;
    for (const QString& name : names) {
        QFile file(QDir(out).filePath(name + "/backup.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        backupReports.insert(name, file.readAll());
    }

    // The early server is restarted with its clock just after the new year, so the stock update
    // may run.
    early_.stop();
    early_.addEnvironment("FAKETIME", "@2013-01-01 00:30:00");
    QString why;
    ASSERT_TRUE(early_.start(&why)) << why.toStdString();
    const Fleet stock = fleet({ini, "stock", "--out", out});
    EXPECT_EQ(stock.exitCode, 0) << stock.out.toStdString();
    // The stock command records a backup phase and then its own stock phase.
    EXPECT_EQ(phaseStates(hotelIn(report(out), "night-1")), (QStringList{"backup=ok", "stock=ok"}));
    const Fleet verify = fleet({ini, "verify", "--out", out});
    EXPECT_EQ(verify.exitCode, 0) << verify.out.toStdString();
    const Fleet all = fleet({ini, "all", "--out", out});
    EXPECT_EQ(all.exitCode, 0) << all.out.toStdString();
    EXPECT_TRUE(all.out.contains("Hotovo (2)")) << all.out.toStdString();

    for (const QString& name : names) {
        const QJsonObject h = hotelIn(report(out), name);
        EXPECT_EQ(phaseStates(h),
                  (QStringList{"preflight=ok", "backup=ok", "update=ok", "stock=ok", "verify=ok"}));
        // In the last "all", every phase comes from earlier runs, so nothing was redone.
        for (const QJsonValue& p : h["phases"].toArray())
            EXPECT_TRUE(p.toObject()["earlier_run"].toBool()) << name.toStdString();
        const QStringList log = logLines(out, name);
        // One update start and one stock start in the log, over all four commands.
        EXPECT_EQ(log.filter("SPUSTENI AKT.").size(), 1) << name.toStdString();
        EXPECT_EQ(log.filter("FBS Start").size(), 1) << name.toStdString();
        // Exactly one backup file per hotel, so none of the later commands backed up again.
        EXPECT_EQ(QDir(dir_->path()).entryList({name + "-*.fbk"}).size(), 1) << name.toStdString();
        QFile file(QDir(out).filePath(name + "/backup.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), backupReports[name]) << "backed up again: " << name.toStdString();
        expectSameRows(updatedAndStock_, snapshot(early_, path(name)), name);
    }

    // The early server's clock is set back, because the server is shared with the other tests.
    early_.stop();
    early_.addEnvironment("FAKETIME", "@2012-12-31 20:00:00");
    ASSERT_TRUE(early_.start(&why)) << why.toStdString();
}

// Links planted in the report folder are never written through, an --out
// that is a link or that others may write is refused; files are 0600.
TEST_F(FleetRun, TheReportFolderIsGuarded) {
    const QString file = hotel("guarded");
    const QString ini = inventory("guarded", {{"guarded", on(now_, file)}});
    const QString victim = dir_->filePath("victim.txt");
    {
        QFile v(victim);
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
        v.write("keep me\n");
    }
    const QString out = dir_->filePath("guarded-out");
    // The hotel's subfolder is made in advance, so a link can be planted in it.
    ASSERT_TRUE(QDir().mkpath(out + "/guarded"));
    // The folder is owner-only, so the refusals for a folder others may write do not apply here.
    QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Both links point at the same victim. A fleet that wrote through either one would change it.
    ASSERT_TRUE(QFile::link(victim, out + "/report.json"));
    ASSERT_TRUE(QFile::link(victim, out + "/guarded/preflight.json"));
    // (A link in place of phases.json holds the hotel, its link left alone:
    // ADamagedStateFileHoldsTheHotelAndAMissingOneRunsNothingTwice.)

    const Fleet run = fleet({ini, "preflight", "--out", out});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_EQ(v.readAll(), "keep me\n");
    // lstat does not follow links. Each file must now be a regular file of mode 0600, the planted
    // links replaced.
    for (const QString& name : {QString("report.json"), QString("guarded/preflight.json"),
                                QString("guarded/phases.json"), QString("report.html")}) {
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(QDir(out).filePath(name)).constData(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode)) << name.toStdString();
        EXPECT_EQ(info.st_mode & 07777, 0600u) << name.toStdString();
    }
    EXPECT_EQ(hotelIn(report(out), "guarded")["state"].toString(), "ok");

    // The link to a valid folder is still refused, and the message names the real folder as the
    // --out to use.
    const QString linked = dir_->filePath("linked-out");
    ASSERT_TRUE(QFile::link(out, linked));
    const Fleet viaLink = fleet({ini, "preflight", "--out", linked});
    EXPECT_EQ(viaLink.exitCode, 2);
    EXPECT_TRUE(viaLink.err.contains("symbolický odkaz")) << viaLink.err.toStdString();
    EXPECT_TRUE(viaLink.err.contains("--out " + out)) << viaLink.err.toStdString();

    const QString open = dir_->filePath("open-out");
    ASSERT_TRUE(QDir().mkpath(open));
    // The folder others may write is refused before anything is written into it.
    QFile::setPermissions(open, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::WriteOther | QFile::ExeOther | QFile::ReadOther);
    const Fleet writable = fleet({ini, "preflight", "--out", open});
    EXPECT_EQ(writable.exitCode, 2);
    EXPECT_TRUE(writable.err.contains("chmod go-w " + open)) << writable.err.toStdString();
    EXPECT_FALSE(QFile::exists(open + "/report.json"));

    const QString foreign = dir_->filePath("foreign-out");
    ASSERT_TRUE(QDir().mkpath(foreign));
    // When run as root, the folder is given to uid 65534. Otherwise it keeps the test's own uid,
    // and the check below is skipped.
    const uid_t other = ::geteuid() == 0 ? 65534 : ::geteuid();
    // The foreign-owner case runs only when chown succeeded and the owner really differs.
    if (::chown(QFile::encodeName(foreign).constData(), other, static_cast<gid_t>(-1)) == 0 &&
        other != ::geteuid()) {
        const Fleet notOurs = fleet({ini, "preflight", "--out", foreign});
        EXPECT_EQ(notOurs.exitCode, 2);
        EXPECT_TRUE(notOurs.err.contains("patří jinému uživateli")) << notOurs.err.toStdString();
        EXPECT_FALSE(QFile::exists(foreign + "/report.json"));
    }
}

// A second fleet on a folder in use ends at once and names the first; the
// first, killed outright, leaves its report and takes its worker with it.
TEST_F(FleetRun, OneFleetPerFolderAndItsWorkersEndWithIt) {
    SilentListener frozen;
    ASSERT_GT(frozen.port(), 0);
    // The only hotel is on the silent listener, so the pre-flight hangs and the first fleet stays
    // alive.
    const QString ini = inventory(
        "locked", {{"stuck", QStringLiteral("127.0.0.1/%1:/srv/hotel.fdb").arg(frozen.port())}});
    const QString out = dir_->filePath("locked-out");
    QProcess* first = startFleet({ini, "preflight", "--out", out});
    const auto fleetPid = static_cast<pid_t>(first->processId());
    QList<pid_t> workers;
    // Waits at most 2000 × 10 ms = 20 s for a worker to exist and for the listener to have taken
    // its connection.
    for (int i = 0; i < 2000 && (workers.isEmpty() || frozen.accepted() == 0); ++i) {
        workers = childrenOf(fleetPid);
        QThread::msleep(10);
    }
    ASSERT_EQ(workers.size(), 1);

    // A second fleet on the same folder ends with exit code 3, and its message names the first
    // fleet's process id.
    const Fleet second = fleet({ini, "preflight", "--out", out});
    EXPECT_EQ(second.exitCode, 3);
    EXPECT_TRUE(second.err.contains(QString::number(fleetPid))) << second.err.toStdString();

    // Neither makes a core file: a worker's memory holds the password.
    for (const pid_t pid : {fleetPid, workers[0]}) {
        QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
        ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
        const QByteArray text = limits.readAll();
        // Finds the line about the core file size in /proc/<pid>/limits.
        const qsizetype at = text.indexOf("Max core file size");
        ASSERT_GE(at, 0);
        // simplified() collapses the column spacing, so the soft and hard limits both compare as
        // 0.
        EXPECT_EQ(text.mid(at, text.indexOf('\n', at) - at).simplified(),
                  "Max core file size 0 0 bytes")
            << pid;
    }

    ::kill(fleetPid, SIGKILL);
    finish(first);
    bool gone = false;
    // Up to 500 × 10 ms = 5 s. The worker counts as gone when its stat file cannot be read or
    // shows state Z, a zombie.
    for (int i = 0; i < 500 && !gone; ++i) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(workers[0]));
        gone = !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
        if (!gone)
            QThread::msleep(10);
    }
    EXPECT_TRUE(gone) << "the worker outlived its fleet";
    const QJsonObject stuck = hotelIn(report(out), "stuck");
    // Killed outright, the fleet still left a report that marks the hotel interrupted.
    EXPECT_EQ(stuck["state"].toString(), "interrupted");
    EXPECT_TRUE(stuck["detail"].toString().contains("běží"))
        << stuck["detail"].toString().toStdString();
}

// Four hotels of one server with four jobs, at most one of that server at
// once, though half of them name it another way: no two of the databases
// have an attachment of the fleet at once.
TEST_F(FleetRun, JobsPerServerKeepsOneHotelOfTheServerAtOnce) {
    QList<QStringList> hotels;
    QStringList files;
    // One server under two names: "127.1" is 127.0.0.1.
    for (int i = 1; i <= 4; ++i) {
        files << hotel(QStringLiteral("limited-%1").arg(i));
        hotels << QStringList{
            QStringLiteral("limited-%1").arg(i),
            i % 2 ? on(now_, files.last())
                  : QStringLiteral("127.1/%1:%2").arg(now_.port()).arg(files.last())};
    }
    const QString ini = inventory("limited", hotels);
    const QString out = dir_->filePath("limited-out");
    QProcess* run =
        startFleet({ini, "backup", "--jobs", "4", "--jobs-per-server", "1", "--out", out});
    int samples = 0, busy = 0, overlapping = 0;
    while (run->state() != QProcess::NotRunning) {
        int attached = 0;
        // For each database, counts the user attachments other than this sampling query's own. A
        // database with any counts as attached.
        for (const QString& file : files)
            attached += serverValue(now_, file,
                                    "select count(*) from mon$attachments where "
                                    "mon$attachment_id <> current_connection and "
                                    "mon$system_flag = 0")
                                    .toInt() > 0
                            ? 1
                            : 0;
        ++samples;
        // busy counts samples that saw any hotel at work; overlapping counts samples that saw more
        // than one.
        busy += attached > 0 ? 1 : 0;
        overlapping += attached > 1 ? 1 : 0;
        // Waits up to 20 ms between samples, or until the process ends.
        run->waitForFinished(20);
    }
    EXPECT_EQ(run->exitCode(), 0) << run->readAllStandardOutput().toStdString();
    delete run;
    // Without a busy sample, the check of zero overlaps proves nothing.
    EXPECT_GT(busy, 0) << "no sample saw a hotel at work (" << samples << " samples)";
    EXPECT_EQ(overlapping, 0) << "of " << samples << " samples";
}

// What resume trusts: the history in the folder, read whole or not at all.
// The same database written another way goes on where it was; a history
// cut short or a link in its place holds the hotel, the file left as it is;
// a missing history starts over from the pre-flight, which sees that the
// update ran: no second backup "before the update", no second update.
TEST_F(FleetRun, ADamagedStateFileHoldsTheHotelAndAMissingOneRunsNothingTwice) {
    const QString file = hotel("state");
    const QString ini = inventory("state", {{"state", on(now_, file)}});
    const QString out = dir_->filePath("state-out");
    // The first run does the update, leaving one backup and one update start.
    const Fleet first = fleet({ini, "update", "--out", out});
    ASSERT_EQ(first.exitCode, 0) << first.out.toStdString() << first.err.toStdString();
    auto backups = [&] { return QDir(dir_->path()).entryList({"state-*.fbk"}); };
    auto updates = [&] { return logLines(out, "state").filter("SPUSTENI AKT.").size(); };
    ASSERT_EQ(backups().size(), 1);
    ASSERT_EQ(updates(), 1);

    // The same database is named through the loopback host written another way, in a separate
    // inventory.
    const QString otherName = inventory(
        "state-127-1", {{"state", QStringLiteral("127.1/%1:%2").arg(now_.port()).arg(file)}});
    const Fleet sameDatabase = fleet({otherName, "update", "--out", out});
    EXPECT_EQ(sameDatabase.exitCode, 0) << sameDatabase.out.toStdString();
    // The history is accepted for the other name, so the hotel is not run again.
    EXPECT_TRUE(hotelIn(report(out), "state")["detail"].toString().contains("znovu nespuštěno"));

    const QString history = QDir(out).filePath("state/phases.json");
    QByteArray whole;
    {
        QFile f(history);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        whole = f.readAll();
    }
    // A copy kept outside the folder, used later as the target of the planted link.
    const QString elsewhere = dir_->filePath("state-phases-elsewhere.json");
    {
        QFile f(elsewhere);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(whole);
    }
    auto put = [&](const QByteArray& bytes) {
        // The file is removed first, so a link at this path is replaced by a regular file instead
        // of being written through.
        QFile::remove(history);
        QFile f(history);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    struct Damage {
        QString name;
        std::function<void()> make;
        QString says;
    };
    // Three kinds of damage: a history cut in half, valid JSON of the wrong shape, and a link in
    // place of the file.
    const QList<Damage> damages = {
        {"cut short", [&] { put(whole.left(whole.size() / 2)); }, "je poškozený"},
        {"not the fleet's", [&] { put(R"({"database": 7, "phases": "all done"})"); },
         "je poškozený"},
        {"a link",
         [&] {
             QFile::remove(history);
             ASSERT_TRUE(QFile::link(elsewhere, history));
         },
         "symbolický odkaz"},
    };
    for (const Damage& damage : damages) {
        damage.make();
        QFileInfo before(history);
        // What the damaged file holds before the run, read only when it is not a link, to show
        // later that the fleet left it alone.
        const QByteArray left = before.isSymLink() ? QByteArray() : [&] {
            QFile f(history);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // Exit code 1: the hotel is held, and its detail names the damage and the history's path.
        const Fleet run = fleet({ini, "all", "--out", out});
        EXPECT_EQ(run.exitCode, 1) << damage.name.toStdString() << run.out.toStdString();
        const QJsonObject h = hotelIn(report(out), "state");
        EXPECT_EQ(h["state"].toString(), "held") << damage.name.toStdString();
        EXPECT_TRUE(h["detail"].toString().contains(damage.says))
            << h["detail"].toString().toStdString();
        EXPECT_TRUE(h["detail"].toString().contains(history))
            << h["detail"].toString().toStdString();
        // No phases are reported, because the held history is not trusted at all.
        EXPECT_TRUE(h["phases"].toArray().isEmpty()) << damage.name.toStdString();
        EXPECT_TRUE(run.out.contains("state  held")) << run.out.toStdString();
        expectReportMatchesSchema(out);
        // Left as it was, for a person to look at.
        EXPECT_EQ(QFileInfo(history).isSymLink(), before.isSymLink());
        if (!before.isSymLink()) {
            QFile f(history);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), left) << damage.name.toStdString();
        }
        // No new backup and no new update under any damage.
        EXPECT_EQ(backups().size(), 1) << damage.name.toStdString();
        EXPECT_EQ(updates(), 1) << damage.name.toStdString();
    }

    // With the history gone, the next run starts from the pre-flight.
    QFile::remove(history);
    const Fleet fresh = fleet({ini, "all", "--out", out});
    EXPECT_EQ(fresh.exitCode, 0) << fresh.out.toStdString() << fresh.err.toStdString();
    const QJsonObject h = hotelIn(report(out), "state");
    // The pre-flight sees the update has already run, so the backup and the update are passed
    // over.
    EXPECT_EQ(phaseStates(h), (QStringList{"preflight=ok", "backup=skipped", "update=skipped",
                                           "stock=ok", "verify=ok"}));
    const QJsonObject backup = h["phases"].toArray()[1].toObject();
    EXPECT_TRUE(backup["passed_over"].toBool());
    EXPECT_FALSE(backup.contains("backup"));
    EXPECT_TRUE(backup["detail"].toString().contains("tato složka zálohu před aktualizací nemá"))
        << backup["detail"].toString().toStdString();
    EXPECT_EQ(backups().size(), 1);
    EXPECT_EQ(updates(), 1);
    expectReportMatchesSchema(out);
    expectSameRows(updatedAndStock_, snapshot(now_, file), "state");
}

// The update relies on the backup taken before it: one deleted since is
// taken again while the database is still the one before the update; one
// cut short once the update began holds the hotel, as no backup then stands
// for the database before it.
TEST_F(FleetRun, ADeletedBackupIsTakenAgainAndOneCutShortHoldsAnUpdateBegun) {
    const QString file = hotel("lost-backup");
    const QString ini = inventory("lost-backup", {{"lost-backup", on(now_, file)}});
    const QString out = dir_->filePath("lost-backup-out");
    // A backup alone, recorded as the one taken before the update.
    const Fleet backedUp = fleet({ini, "backup", "--out", out});
    ASSERT_EQ(backedUp.exitCode, 0) << backedUp.out.toStdString() << backedUp.err.toStdString();
    const QJsonObject taken =
        hotelIn(report(out), "lost-backup")["phases"].toArray()[0].toObject()["backup"].toObject();
    // The report gives the backup file's path, its size, its SHA-256 as 64 hex digits, and whether
    // it was taken before the update.
    const QString first = taken["file"].toString();
    ASSERT_TRUE(QFile::exists(first)) << first.toStdString();
    EXPECT_EQ(taken["size"].toInteger(), QFileInfo(first).size());
    EXPECT_EQ(taken["sha256"].toString().size(), 64);
    EXPECT_TRUE(taken["before_update"].toBool());
    expectReportMatchesSchema(out);

    // The database is still the one before the update, so the update takes a new backup first.
    ASSERT_TRUE(QFile::remove(first));
    const Fleet update = fleet({ini, "update", "--out", out});
    EXPECT_EQ(update.exitCode, 0) << update.out.toStdString() << update.err.toStdString();
    QJsonObject h = hotelIn(report(out), "lost-backup");
    EXPECT_EQ(phaseStates(h), (QStringList{"backup=ok", "update=ok"}));
    const QJsonObject again = h["phases"].toArray()[0].toObject();
    EXPECT_FALSE(again["earlier_run"].toBool());
    const QString second = again["backup"].toObject()["file"].toString();
    // The new backup gets a different file name from the deleted one.
    EXPECT_NE(second, first);
    EXPECT_TRUE(QFile::exists(second)) << second.toStdString();
    // The detail names the old backup and says it no longer exists.
    EXPECT_TRUE(h["detail"].toString().contains(first + " z dřívějšího běhu již neexistuje"))
        << h["detail"].toString().toStdString();
    EXPECT_EQ(logLines(out, "lost-backup").filter("SPUSTENI AKT.").size(), 1);
    expectReportMatchesSchema(out);

    // The update as a fleet killed outright leaves it: begun, its end never
    // noted. Then the backup is cut short.
    const QString history = QDir(out).filePath("lost-backup/phases.json");
    {
        QFile f(history);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
        QJsonArray phases = root["phases"].toArray();
        for (qsizetype i = 0; i < phases.size(); ++i)
            if (phases[i].toObject()["phase"].toString() == "update") {
                QJsonObject begun = phases[i].toObject();
                begun["state"] = "interrupted";
                phases[i] = begun;
            }
        root["phases"] = phases;
        f.close();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(root).toJson());
    }
    // Truncating the backup to half its size makes it cut short.
    ASSERT_TRUE(QFile::resize(second, QFileInfo(second).size() / 2));
    const TableSnapshot before = snapshot(now_, file);
    // An update has begun and no whole backup stands for the database before it, so the hotel is
    // held.
    const Fleet held = fleet({ini, "update", "--out", out});
    EXPECT_EQ(held.exitCode, 1) << held.out.toStdString();
    h = hotelIn(report(out), "lost-backup");
    EXPECT_EQ(h["state"].toString(), "held");
    EXPECT_EQ(phaseStates(h), QStringList{"backup=held"});
    const QString why = h["phases"].toArray()[0].toObject()["detail"].toString();
    // The detail says the backup is cut short and points to --again.
    EXPECT_TRUE(why.contains("useknutá")) << why.toStdString();
    EXPECT_TRUE(why.contains("--again")) << why.toStdString();
    // Still a single update start, so nothing was sent to the database.
    EXPECT_EQ(logLines(out, "lost-backup").filter("SPUSTENI AKT.").size(), 1);
    expectSameRows(before, snapshot(now_, file), "lost-backup");
    expectReportMatchesSchema(out);
}

// A hotel done, then its database replaced as a restore puts one in place:
// a new database from the backup taken before the update, never updated.
// The folder's phases are about the database that was there: the hotel
// starts over from the pre-flight, and the report says the database changed.
TEST_F(FleetRun, ADatabaseSwappedUnderItsAddressStartsOverFromThePreflight) {
    const QString file = hotel("swapped");
    const QString ini = inventory("swapped", {{"swapped", on(now_, file)}});
    const QString out = dir_->filePath("swapped-out");
    const Fleet done = fleet({ini, "all", "--out", out});
    ASSERT_EQ(done.exitCode, 0) << done.out.toStdString() << done.err.toStdString();
    // Entry 1 of "all" is the backup phase, and its file is the backup taken before the update.
    const QString backup = hotelIn(report(out), "swapped")["phases"]
                               .toArray()[1]
                               .toObject()["backup"]
                               .toObject()["file"]
                               .toString();
    ASSERT_TRUE(QFile::exists(backup)) << backup.toStdString();

    const QString restored = dir_->filePath("swapped-restored.fdb");
    QFile::remove(restored);
    {
        // The restore goes through the server's service manager. The loop reads its output until
        // the restore ends.
        ServiceManager service(ServiceManager::addressFor(on(now_, file)),
                               {on(now_, file), QStringLiteral("SYSDBA"), now_.password()}, 30);
        service.startRestore(backup, restored);
        QString line;
        while (service.nextLine(&line)) {
        }
    }
    // The restored database takes the old file's place under the same path and address.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(restored, file));
    ASSERT_EQ(serverValue(now_, file, "select count(*) from pos_taxes where percentage = 14"), "1")
        << "the restored database is the one before the update";

    // The history describes a different database, so every phase runs again from the pre-flight.
    const Fleet again = fleet({ini, "all", "--out", out});
    EXPECT_EQ(again.exitCode, 0) << again.out.toStdString() << again.err.toStdString();
    const QJsonObject h = hotelIn(report(out), "swapped");
    EXPECT_TRUE(h["database_changed"].toBool());
    EXPECT_TRUE(h["detail"].toString().contains("není ta, na které běžely dřívější fáze"))
        << h["detail"].toString().toStdString();
    EXPECT_EQ(phaseStates(h),
              (QStringList{"preflight=ok", "backup=ok", "update=ok", "stock=ok", "verify=ok"}));
    for (const QJsonValue& p : h["phases"].toArray())
        EXPECT_FALSE(p.toObject()["earlier_run"].toBool());
    // The new backup is again the one taken before the update, this time of the restored database.
    EXPECT_TRUE(h["phases"].toArray()[1].toObject()["backup"].toObject()["before_update"].toBool());
    // Two update starts in the same log: one for the first database and one for its replacement.
    EXPECT_EQ(logLines(out, "swapped").filter("SPUSTENI AKT.").size(), 2);
    expectSameRows(updatedAndStock_, snapshot(now_, file), "swapped");
    expectReportMatchesSchema(out);

    // The next run trusts the history of the database that is there now.
    const Fleet third = fleet({ini, "all", "--out", out});
    EXPECT_EQ(third.exitCode, 0) << third.out.toStdString();
    EXPECT_FALSE(hotelIn(report(out), "swapped")["database_changed"].toBool());
    EXPECT_EQ(logLines(out, "swapped").filter("SPUSTENI AKT.").size(), 2);
}

} // namespace

int main(int argc, char** argv) {
    // The Qt application object exists before any test, and the tests' Qt objects run within it.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

/*
 * Makes database files for tests with the embedded engine. It creates an empty database with fixed
 * parameters, or copies hotel databases that a bash script builds once per process into a shared
 * temporary directory. Each build is cached by file name, with either its path or the script's
 * error text. Changes to the header page go through a separate attachment that carries one extra
 * parameter. DatabaseTest::SetUp picks the file by its Content and wires the connection, log and
 * runner onto it. The outside helpers open their own connection, so they see only what other
 * connections would see.
 */
#include "TestDatabase.h"

#include "FbApi.h"
#include "Statement.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QProcess>

#include <ibase.h>

using namespace Firebird;

// Any EngineError thrown out of fb::guarded becomes false with the engine's message; on success
// the attachment from createDatabase is detached at once, and only the new file remains for
// callers to open.
bool createEmptyDatabase(const QString& path, QString* why) {
    try {
        fb::guarded([&] {
            fb::Status status;
            fb::Owned<IXpbBuilder> dpb(
                fb::util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0));
            dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
            dpb->insertInt(&status, isc_dpb_sql_dialect, 1);
            dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
            // The database stores text as WIN1250 while this connection speaks UTF8, so the engine
            // converts text between the two.
            dpb->insertString(&status, isc_dpb_set_db_charset, "WIN1250");
            dpb->insertInt(&status, isc_dpb_page_size, 8192);
            // Forced writes are off, so the engine does not sync each page write; the files are
            // throwaway test files.
            dpb->insertInt(&status, isc_dpb_force_write, 0);
            fb::Ref<IProvider> provider(fb::master()->getDispatcher());
            const QByteArray target = path.toUtf8();
            IAttachment* att =
                provider->createDatabase(&status, target.constData(), dpb->getBufferLength(&status),
                                         dpb->getBuffer(&status));
            att->detach(&status);
        });
        return true;
    } catch (const EngineError& e) {
        if (why)
            *why = e.message();
        return false;
    }
}

namespace {

// Attaches as SYSDBA with one more database parameter, as gfix does for a
// change of the header page, and detaches.
void attachChanging(const QString& path, unsigned char tag, int value) {
    fb::guarded([&] {
        fb::Status status;
        fb::Owned<IXpbBuilder> dpb(
            fb::util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0));
        dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
        // tag carries the single change asked for; the attach itself applies it, so nothing is
        // done between attaching and detaching.
        dpb->insertInt(&status, tag, value);
        fb::Ref<IProvider> provider(fb::master()->getDispatcher());
        const QByteArray target = path.toUtf8();
        IAttachment* attachment = provider->attachDatabase(
            &status, target.constData(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
        attachment->detach(&status);
    });
}

} // namespace

void setDatabaseDialect(const QString& path, int dialect) {
    attachChanging(path, isc_dpb_set_db_sql_dialect, dialect);
}

void setDatabaseReadOnly(const QString& path, bool readOnly) {
    // The engine takes the read-only flag as 1 or 0.
    attachChanging(path, isc_dpb_set_db_readonly, readOnly ? 1 : 0);
}

namespace {

// Hotel databases built from the project's scripts, once per test process
// each, keyed by the arguments the create script took.
struct HotelTemplate {
    // Set only when the script succeeded; an empty path means the build failed and error holds the
    // script's output.
    QString path;
    QString error;
};

struct HotelTemplates {
    QTemporaryDir dir;
    // Keyed by the template's file name, so each name is built at most once per process. A failed
    // build is remembered too and never retried.
    QMap<QString, HotelTemplate> built;
};

// Function-local static: made on first use, and its temporary directory lives until the process
// exits.
HotelTemplates& hotelTemplates() {
    static HotelTemplates t;
    return t;
}

bool copyBuiltHotel(const QString& fileName, const QStringList& options, const QString& path,
                    QString* why) {
    HotelTemplates& t = hotelTemplates();
    // The entry is inserted before the script runs, so later calls for a failed build report the
    // same error without running the script again.
    if (!t.built.contains(fileName)) {
        HotelTemplate& made = t.built[fileName];
        const QString target = t.dir.filePath(fileName);
        QProcess p;
        p.start(QStringLiteral("bash"),
                QStringList{QStringLiteral(HOTELDB_CREATE_SCRIPT), target} + options);
        // Waits up to 300000 ms (five minutes); a timeout, a crash or a non-zero exit code all
        // count as failure, with stderr then stdout as the reason.
        if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit ||
            p.exitCode() != 0)
            made.error = QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput());
        else
            made.path = target;
    }
    const HotelTemplate& made = t.built[fileName];
    if (made.path.isEmpty()) {
        if (why)
            *why = made.error;
        return false;
    }
    // QFile::copy does not overwrite, so any old file is removed first. Each caller changes its
    // own copy, never the cached template.
    QFile::remove(path);
    return QFile::copy(made.path, path);
}

} // namespace

// With sample data the template is sample.fdb, built without options; otherwise it is schema.fdb,
// built with --empty. They are separate cache entries.
bool copyHotelDatabase(const QString& path, bool withSampleData, QString* why) {
    if (withSampleData)
        return copyBuiltHotel(QStringLiteral("sample.fdb"), {}, path, why);
    return copyBuiltHotel(QStringLiteral("schema.fdb"), {QStringLiteral("--empty")}, path, why);
}

bool copyNoneCharsetHotel(const QString& path, QString* why) {
    return copyBuiltHotel(QStringLiteral("sample-none.fdb"),
                          {QStringLiteral("--charset"), QStringLiteral("NONE")}, path, why);
}

void DatabaseTest::SetUp() {
    // ASSERT_TRUE returns from SetUp here, before any database member is set.
    ASSERT_TRUE(dir_.isValid());
    QString why;
    bool made = false;
    switch (content_) {
    case Content::Empty:
        made = createEmptyDatabase(dbPath(), &why);
        break;
    case Content::HotelSchema:
        made = copyHotelDatabase(dbPath(), false, &why);
        break;
    case Content::SampleHotel:
        made = copyHotelDatabase(dbPath(), true, &why);
        break;
    }
    // Only the empty database, which needs nothing but the engine, decides a skip; a hotel
    // database that cannot be built fails the test.
    if (!made) {
        if (content_ == Content::Empty)
            GTEST_SKIP() << "Firebird embedded engine not available: " << why.toStdString();
        FAIL() << "cannot build the substitute hotel database: " << why.toStdString();
    }
    db_.setSettings(localDatabase(dbPath()));
    db_.setLockTimeoutSeconds(2);
    runLog_ = std::make_unique<RunLog>(logPath());
    // The runner keeps references to db_ and *runLog_; the members are declared in that order, so
    // both are destroyed after runner_.
    runner_ = std::make_unique<StatementRunner>(db_, *runLog_);
}

void DatabaseTest::execOutside(const QString& sql) {
    // A second Database on the same file; the statement is committed before returning, so db_ sees
    // it in its next transaction.
    Database other(localDatabase(dbPath()));
    other.open();
    fb::Transaction t = other.startStatementTransaction();
    fb::Statement(other.attachment(), t.get(), sql).execute();
    t.commit();
}

QString DatabaseTest::valueOutside(const QString& sql) {
    Database other(localDatabase(dbPath()));
    // The outside query logs to outside.log, so log() still shows only what runner_ wrote.
    RunLog quiet(dir_.filePath("outside.log"));
    StatementRunner runner(other, quiet);
    return runner.selectValue(sql).value_or(RefusedValue);
}

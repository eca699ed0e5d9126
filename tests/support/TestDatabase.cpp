#include "TestDatabase.h"

#include "FbApi.h"
#include "Statement.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <ibase.h>

using namespace Firebird;

bool createEmptyDatabase(const QString& path, QString* why) {
    try {
        fb::guarded([&] {
            fb::Status status;
            fb::Owned<IXpbBuilder> dpb(
                fb::util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0));
            dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
            dpb->insertInt(&status, isc_dpb_sql_dialect, 1);
            dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
            dpb->insertString(&status, isc_dpb_set_db_charset, "WIN1250");
            dpb->insertInt(&status, isc_dpb_page_size, 8192);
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

struct HotelTemplate {
    QTemporaryDir dir;
    QString path[2];
    QString error[2];
    bool tried[2] = {false, false};
};

HotelTemplate& hotelTemplate() {
    static HotelTemplate t;
    return t;
}

} // namespace

bool copyHotelDatabase(const QString& path, bool withSampleData, QString* why) {
    HotelTemplate& t = hotelTemplate();
    const int i = withSampleData ? 1 : 0;
    if (!t.tried[i]) {
        t.tried[i] = true;
        const QString target = t.dir.filePath(withSampleData ? "sample.fdb" : "schema.fdb");
        QProcess p;
        QStringList args{QStringLiteral(HOTELDB_CREATE_SCRIPT), target};
        if (!withSampleData)
            args << QStringLiteral("--empty");
        p.start(QStringLiteral("bash"), args);
        if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit ||
            p.exitCode() != 0)
            t.error[i] = QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput());
        else
            t.path[i] = target;
    }
    if (t.path[i].isEmpty()) {
        if (why)
            *why = t.error[i];
        return false;
    }
    QFile::remove(path);
    return QFile::copy(t.path[i], path);
}

void DatabaseTest::SetUp() {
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
    if (!made) {
        if (content_ == Content::Empty)
            GTEST_SKIP() << "Firebird embedded engine not available: " << why.toStdString();
        FAIL() << "cannot build the substitute hotel database: " << why.toStdString();
    }
    db_.setSettings(localDatabase(dbPath()));
    db_.setLockTimeoutSeconds(2);
    runLog_ = std::make_unique<RunLog>(logPath());
    runner_ = std::make_unique<StatementRunner>(db_, *runLog_);
}

void DatabaseTest::execOutside(const QString& sql) {
    Database other(localDatabase(dbPath()));
    other.open();
    fb::Transaction t = other.startStatementTransaction();
    fb::Statement(other.attachment(), t.get(), sql).execute();
    t.commit();
}

QString DatabaseTest::valueOutside(const QString& sql) {
    Database other(localDatabase(dbPath()));
    RunLog quiet(dir_.filePath("outside.log"));
    StatementRunner runner(other, quiet);
    return runner.SelectValue(sql);
}

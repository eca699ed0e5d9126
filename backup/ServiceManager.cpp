#include "backup/ServiceManager.h"

#include "db/ConnectionString.h"
#include "db/LoginBlock.h"
#include "settings/ConnectionSettings.h"

#include <ibase.h>

#include <QDir>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

using namespace Firebird;

bool ServiceManager::isLocal(const QString& connectionString) {
    return ConnectionTarget::parse(connectionString).local();
}

bool ServiceManager::filesAreHere(const QString& connectionString) {
    return ConnectionTarget::parse(connectionString).onThisComputer();
}

QString ServiceManager::addressFor(const QString& connectionString) {
    return ConnectionTarget::parse(connectionString).onSameServer(QStringLiteral("service_mgr"));
}

QString ServiceManager::databaseOnSameServer(const QString& connectionString, const QString& file) {
    return ConnectionTarget::parse(connectionString).onSameServer(file);
}

QString ServiceManager::fileOf(const QString& connectionString) {
    return ConnectionTarget::parse(connectionString).file;
}

ServiceManager::ServiceManager(const QString& address, const ConnectionSettings& settings,
                               int connectTimeoutSeconds) {
    fb::guarded([&] {
        fb::Status status;
        fb::Owned<IXpbBuilder> spb(
            fb::util()->getXpbBuilder(&status, IXpbBuilder::SPB_ATTACH, nullptr, 0));
        insertLogin(spb.get(), status, AttachBlock::ServiceManager, settings,
                    connectTimeoutSeconds);
        fb::Ref<IProvider> provider(fb::master()->getDispatcher());
        service_ = fb::Ref<IService>(
            provider->attachServiceManager(&status, address.toUtf8().constData(),
                                           spb->getBufferLength(&status), spb->getBuffer(&status)));
    });
}

ServiceManager::~ServiceManager() {
    if (!service_)
        return;
    try {
        fb::Status status;
        service_->detach(&status);
        service_.release();
    } catch (...) {
        service_.reset();
    }
    waitForServiceThreads();
}

namespace {

// The threads of this process, as the kernel lists them.
QStringList threadIds() {
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

// A service that failed (a restore of a file that is no backup) reports its
// error, and even that it no longer runs, before its thread in the embedded
// engine has ended. The engine ended under it (by the end of the process,
// or by fb_shutdown, which unloads the engine) makes that thread run into
// freed memory or unloaded code. So, after the detach, the program waits
// (at most a few seconds) until the thread the service started is gone:
// the thread that appeared while the service was being started.
void ServiceManager::waitForServiceThreads() const noexcept {
    for (int tries = 0; tries < 250; ++tries) {
        const QStringList now = threadIds();
        if (std::none_of(serviceThreads_.begin(), serviceThreads_.end(),
                         [&](const QString& id) { return now.contains(id); }))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void ServiceManager::start(IXpbBuilder* spb) {
    const QStringList before = threadIds();
    fb::guarded([&] {
        fb::Status status;
        service_->start(&status, spb->getBufferLength(&status), spb->getBuffer(&status));
    });
    // Only the embedded engine runs the service in this process.
    for (const QString& id : threadIds())
        if (!before.contains(id))
            serviceThreads_ << id;
}

void ServiceManager::startBackup(const QString& database, const QString& file) {
    fb::guarded([&] {
        fb::Status status;
        fb::Owned<IXpbBuilder> spb(
            fb::util()->getXpbBuilder(&status, IXpbBuilder::SPB_START, nullptr, 0));
        spb->insertTag(&status, isc_action_svc_backup);
        spb->insertString(&status, isc_spb_dbname, database.toUtf8().constData());
        spb->insertString(&status, isc_spb_bkp_file, file.toUtf8().constData());
        // The backup reads the database and writes nothing into it, not even
        // the removal of old record versions that gbak does by default.
        spb->insertInt(&status, isc_spb_options, isc_spb_bkp_no_garbage_collect);
        spb->insertTag(&status, isc_spb_verbose);
        start(spb.get());
    });
}

void ServiceManager::startRestore(const QString& file, const QString& database) {
    fb::guarded([&] {
        fb::Status status;
        fb::Owned<IXpbBuilder> spb(
            fb::util()->getXpbBuilder(&status, IXpbBuilder::SPB_START, nullptr, 0));
        spb->insertTag(&status, isc_action_svc_restore);
        spb->insertString(&status, isc_spb_bkp_file, file.toUtf8().constData());
        spb->insertString(&status, isc_spb_dbname, database.toUtf8().constData());
        spb->insertInt(&status, isc_spb_options, isc_spb_res_create);
        spb->insertTag(&status, isc_spb_verbose);
        start(spb.get());
    });
}

bool ServiceManager::nextLine(QString* line) {
    return fb::guarded([&] {
        for (;;) {
            fb::Status status;
            // The end of input, when the service asked for some: a line of
            // no bytes.
            const unsigned char endOfInput[] = {isc_info_svc_line, 0, 0};
            const unsigned sent = inputPending_ ? sizeof endOfInput : 0;
            inputPending_ = false;
            const unsigned char items[] = {isc_info_svc_stdin, isc_info_svc_line};
            std::vector<unsigned char> buffer(16384);
            service_->query(&status, sent, sent ? endOfInput : nullptr, sizeof items, items,
                            static_cast<unsigned>(buffer.size()), buffer.data());
            const unsigned char* p = buffer.data();
            const unsigned char* end = p + buffer.size();
            bool wantsInput = false;
            bool gotLine = false;
            while (p < end && *p != isc_info_end) {
                const unsigned char item = *p++;
                if (item == isc_info_svc_stdin && p + 4 <= end) {
                    wantsInput = isc_portable_integer(p, 4) > 0;
                    p += 4;
                } else if (item == isc_info_svc_line && p + 2 <= end) {
                    const auto length = static_cast<std::size_t>(isc_portable_integer(p, 2));
                    p += 2;
                    const std::size_t taken = qMin<std::size_t>(length, std::size_t(end - p));
                    if (taken > 0) {
                        *line = QString::fromUtf8(reinterpret_cast<const char*>(p),
                                                  static_cast<qsizetype>(taken));
                        gotLine = true;
                    }
                    p += taken;
                } else {
                    // isc_info_truncated, isc_info_svc_timeout or an item
                    // of no interest: nothing more to read.
                    break;
                }
            }
            if (wantsInput) {
                askedForInput_ = true;
                inputPending_ = true;
            }
            if (gotLine)
                return true;
            if (!wantsInput)
                return false;
        }
    });
}

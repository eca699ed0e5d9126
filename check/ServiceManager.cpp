/*
 * Wraps the Firebird service manager, which runs backup and restore on the server and returns
 * their output. The static helpers only parse a connection string with ConnectionTarget and do not
 * attach. An instance attaches in its constructor; the caller then starts one backup or restore
 * and calls nextLine until it returns false. The destructor detaches. Each engine call runs inside
 * fb::guarded, which receives the status the calls write into.
 */
#include "ServiceManager.h"

#include "ConnectionSettings.h"
#include "ConnectionString.h"
#include "LoginBlock.h"

#include <ibase.h>

#include <vector>

using namespace Firebird;

bool ServiceManager::isLocal(const QString& connectionString) {
    return ConnectionTarget::parse(connectionString).local();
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

// The login block is built from settings, with the connect time-out. The dispatcher then attaches
// to address, a service name such as the one addressFor builds from the connection string.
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

// After a successful detach the Firebird interface is already gone, so release() only drops the
// pointer without releasing it again. If detach throws, reset() releases the reference instead,
// and the destructor lets no exception out.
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
}

void ServiceManager::start(IXpbBuilder* spb) {
    fb::guarded([&] {
        fb::Status status;
        service_->start(&status, spb->getBufferLength(&status), spb->getBuffer(&status));
    });
}

// Verbose output is requested so the service reports each table it writes, which is what nextLine
// then reads.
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

// isc_spb_res_create makes the server create a new database and refuse a file that already exists.
// Restoring over an existing file needs the replace option, which is not set here.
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

// Asks for one line of the running service's output. The reply starts with the item tag and a
// two-byte little-endian length, then the text: with bytes 0x05 0x00 after the tag, five bytes of
// UTF-8 follow. A missing tag or a zero length means the service has no more output. The length is
// clamped to the buffer, so a bad reply cannot read past its end.
bool ServiceManager::nextLine(QString* line) {
    return fb::guarded([&] {
        fb::Status status;
        const unsigned char items[] = {isc_info_svc_line};
        std::vector<unsigned char> buffer(16384);
        service_->query(&status, 0, nullptr, sizeof items, items,
                        static_cast<unsigned>(buffer.size()), buffer.data());
        const unsigned char* p = buffer.data();
        if (*p != isc_info_svc_line)
            return false;
        const auto length = static_cast<unsigned>(
            isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(p + 1), 2));
        if (length == 0)
            return false;
        *line =
            QString::fromUtf8(reinterpret_cast<const char*>(p + 3),
                              static_cast<qsizetype>(qMin<std::size_t>(length, buffer.size() - 3)));
        return true;
    });
}

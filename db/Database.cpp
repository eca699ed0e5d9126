#include "Database.h"

#include "BuildSettings.h"

#include <ibase.h>

#include <vector>

using namespace Firebird;

Database::Database() : alias_(QStringLiteral(VLH_DEFAULT_ALIAS)) {
    params_.setValue(QLatin1String(UserNameParam), QStringLiteral(VLH_DEFAULT_USER));
    params_.setValue(QLatin1String(PasswordParam), QStringLiteral(VLH_DEFAULT_PASSWORD));
}

Database::~Database() {
    close();
}

QString Database::connectionString() const {
    return resolver_ ? resolver_(alias_) : alias_;
}

void Database::open() {
    if (connected())
        return;
    fb::guarded([&] {
        fb::Status status;
        fb::Owned<IXpbBuilder> dpb(
            fb::util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0));
        if (params_.contains(QLatin1String(UserNameParam)))
            dpb->insertString(&status, isc_dpb_user_name,
                              params_.value(QLatin1String(UserNameParam)).toUtf8().constData());
        if (params_.contains(QLatin1String(PasswordParam)))
            dpb->insertString(&status, isc_dpb_password,
                              params_.value(QLatin1String(PasswordParam)).toUtf8().constData());
        dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
        dpb->insertInt(&status, isc_dpb_sql_dialect, SqlDialect);
        dpb->insertInt(&status, isc_dpb_connect_timeout, connectTimeout_);

        fb::Ref<IProvider> provider(fb::master()->getDispatcher());
        const QByteArray target = connectionString().toUtf8();
        attachment_ = fb::Ref<IAttachment>(provider->attachDatabase(
            &status, target.constData(), dpb->getBufferLength(&status), dpb->getBuffer(&status)));
    });
    ++generation_;
}

void Database::close() noexcept {
    if (!attachment_)
        return;
    try {
        fb::Status status;
        attachment_->detach(&status);
        attachment_.release();
    } catch (...) {
        attachment_.reset();
    }
}

void Database::dropBroken() noexcept {
    close();
}

fb::Transaction Database::startStatementTransaction() {
    return startTransaction(false);
}
fb::Transaction Database::startReadTransaction() {
    return startTransaction(true);
}

fb::Transaction Database::startTransaction(bool readOnly) {
    return fb::guarded([&] {
        fb::Status status;
        fb::Owned<IXpbBuilder> tpb(
            fb::util()->getXpbBuilder(&status, IXpbBuilder::TPB, nullptr, 0));
        tpb->insertTag(&status, readOnly ? isc_tpb_read : isc_tpb_write);
        tpb->insertTag(&status, isc_tpb_read_committed);
        tpb->insertTag(&status, isc_tpb_rec_version);
        if (readOnly) {
            tpb->insertTag(&status, isc_tpb_nowait);
        } else {
            tpb->insertTag(&status, isc_tpb_wait);
            tpb->insertInt(&status, isc_tpb_lock_timeout, lockTimeout_);
        }
        return fb::Transaction(attachment_->startTransaction(&status, tpb->getBufferLength(&status),
                                                             tpb->getBuffer(&status)));
    });
}

#include "db/LoginBlock.h"

#include <ibase.h>

static_assert(isc_dpb_user_name == isc_spb_user_name && isc_dpb_password == isc_spb_password &&
              isc_dpb_connect_timeout == isc_spb_connect_timeout &&
              isc_dpb_sql_role_name == isc_spb_sql_role_name);

void insertLogin(Firebird::IXpbBuilder* block, fb::Status& status, AttachBlock kind,
                 const ConnectionSettings& settings, int connectTimeoutSeconds) {
    // The user name, the password and a file name are UTF-8; without this
    // tag the client takes them for the system's code page and refuses a
    // Czech letter in them.
    block->insertTag(&status,
                     kind == AttachBlock::Database ? isc_dpb_utf8_filename : isc_spb_utf8_filename);
    if (settings.user)
        block->insertString(&status, isc_dpb_user_name, settings.user->toUtf8().constData());
    if (settings.password)
        block->insertString(&status, isc_dpb_password, settings.password->toUtf8().constData());
    if (settings.role)
        block->insertString(&status, isc_dpb_sql_role_name, settings.role->toUtf8().constData());
    block->insertInt(&status, isc_dpb_connect_timeout, connectTimeoutSeconds);
}

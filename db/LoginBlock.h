#pragma once

#include "db/FbApi.h"
#include "settings/ConnectionSettings.h"

// Which attach block the login goes into: a database's (DPB) or the service
// manager's (SPB). They number the items alike but for the UTF-8 mark.
enum class AttachBlock { Database, ServiceManager };

// The login part of an attach block: the user name, password and role when set,
// marked as UTF-8, and how long to wait for a server that does not answer.
void insertLogin(Firebird::IXpbBuilder* block, fb::Status& status, AttachBlock kind,
                 const ConnectionSettings& settings, int connectTimeoutSeconds);

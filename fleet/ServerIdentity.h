#pragma once

#include <QString>

// Which Firebird server a hotel's database is on, from its connection
// string, so that the fleet can limit the hotels at once per server: the
// host (lower case; "localhost", "127.0.0.1" and "::1" are one) and the port
// ("3050" when none is given, a service name as written). A string without
// a server, whose database the embedded engine of the worker opens, and an
// xnet:// one are this computer.
QString serverOf(const QString& connectionString);

inline const QString ThisComputer = QStringLiteral("tento počítač");

#pragma once

#include <QString>

// Which Firebird server a hotel's database is on, from its connection
// string, so that the fleet can limit the hotels at once per server: the
// host and the port. Every way of writing this computer is one server per
// port ("localhost", any 127.x address such as "127.1", "::1", this
// computer's own host name and addresses): "localhost/3050". Another host is
// its name in lower case, or its address as the system writes it; the port
// is "3050" when none is given, and a service name known to the system
// ("gds_db") is its number. A string without a server, whose database the
// embedded engine of the worker opens, and an xnet:// one are this computer.
// No name is looked up in DNS: a hotel's server that answers to two DNS
// names counts as two servers.
QString serverOf(const QString& connectionString);

// Whether the host of a connection string is this computer: a loopback
// address, "localhost", this computer's host name (with or without its
// domain) or one of its own addresses.
bool isThisComputer(const QString& host);

// Which database file a connection string names, written one way: the
// computer it is on (this computer for every server of it and for the
// embedded engine, whatever the port) and its path, cleaned of "." and
// ".." and doubled separators ("\" as "/" and without regard to case for a
// Windows path). Two hotels with the same key are the same database however
// their strings are written; an alias and the path it stands for are told
// apart by the database's own identity only.
QString databaseKeyOf(const QString& connectionString);

inline const QString ThisComputer = QStringLiteral("tento počítač");

#pragma once

#include <QString>

// A Firebird connection string taken apart at its server: "hotelserver/3051"
// and "/srv/hotel.fdb" of "hotelserver/3051:/srv/hotel.fdb", "inet://host:3051"
// and "srv/hotel.fdb" of "inet://host:3051/srv/hotel.fdb". A string without a
// host (a path or an alias) names a local database, which the embedded engine
// of the program's own process serves.
struct ConnectionTarget {
    QString server;    // empty for a local database
    QString separator; // what joins the server and the file: ":" or "/"
    QString file;      // the database as its server names it

    // The server taken apart in turn: "inet", "::1" and "3051" of
    // "inet6://[::1]:3051", "" "hotelserver" and "3051" of "hotelserver/3051".
    // The port is empty when the string gives none; the host has no brackets.
    struct Address {
        QString protocol;
        QString host;
        QString port;
    };

    static ConnectionTarget parse(const QString& connectionString);
    bool local() const { return server.isEmpty(); }
    Address address() const;
    // Whether the server runs on this computer, so that the files it names
    // are this computer's files too: the embedded engine, xnet, a loopback
    // address (127.*, ::1, localhost) or this computer's own host name.
    bool onThisComputer() const;
    // Another name on the same server: a database or the service manager.
    QString onSameServer(const QString& name) const {
        return local() ? name : server + separator + name;
    }
};

// The alias and, when it resolved to something else, that too:
// "VLH (/srv/hotel.fdb)"; the alias alone for an empty connection string.
QString describeTarget(const QString& alias, const QString& connectionString);

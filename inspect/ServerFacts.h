#pragma once

#include <QString>

#include <cstdint>

class ReadOnlyQueries;

// What the server and the database file are: read from the monitoring
// tables and the system tables.
struct ServerFacts {
    QString serverVersion; // the engine's version, e.g. "3.0.11"
    QString databaseFile;  // the file as the server names it
    int odsMajor = 0;
    int odsMinor = 0;
    int dialect = 0;
    int pageSize = 0;
    QString characterSet;      // the database's default character set
    std::int64_t fileSize = 0; // pages allocated times the page size
    bool forcedWrites = false;

    static ServerFacts read(ReadOnlyQueries& queries);
};

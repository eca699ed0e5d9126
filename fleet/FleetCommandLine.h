#pragma once

#include "fleet/FleetStates.h"

#include <QString>
#include <QStringList>

// vlhdph2013-fleet INVENTORY COMMAND [--jobs N] [--jobs-per-server N] [--canary N] [--hotel
// NAME]...
//     [--out DIR] [--timeout-per-hotel SECONDS] [--again] [--json]
struct FleetCommandLine {
    static constexpr int DefaultJobs = 4;
    // Two: a hotel's server is a small machine with one disk, where a backup
    // with its check restore or an update reads and writes the whole
    // database; a second hotel at once uses the time the first waits for the
    // disk, more only lengthen each one's window (and the run's, should that
    // server slow down or stop answering).
    static constexpr int DefaultJobsPerServer = 2;
    // An hour: a large hotel's backup with its restore check takes minutes,
    // a server that answers nothing for an hour is frozen.
    static constexpr int DefaultTimeoutSeconds = 3600;

    bool help = false;
    QString inventory;
    Fleet::Command command = Fleet::Command::Preflight;
    int jobs = DefaultJobs;
    int jobsPerServer = DefaultJobsPerServer;
    int canary = 0;
    QStringList hotels;
    QString outDir; // empty: beside the inventory (defaultOutDir)
    int timeoutSeconds = DefaultTimeoutSeconds;
    bool again = false;
    bool json = false;
    QString error; // bad usage, in Czech

    static FleetCommandLine parse(const QStringList& arguments);
};

// "hotels.ini" -> "hotels" beside it; an inventory without a suffix gets
// "<name>.fleet", so that the folder never takes the file's own name.
QString defaultOutDir(const QString& inventory);

QString fleetHelpText();

#pragma once

#include <QString>
#include <QStringList>

// What the program was asked to do. The options may stand anywhere after the
// command.
struct CommandLine {
    enum class Command { None, Help, Preflight, Backup, Restore, Verify };
    Command command = Command::None;
    bool json = false;
    bool check = false; // backup --check
    // restore --other-database: deployment commands for the connection's
    // database even when the backup is not of it (or cannot be shown to be)
    bool otherDatabase = false;
    QString backupFile;    // backup FILE (empty for the default name), restore FILE
    QString restoreTarget; // restore TARGET; empty for the default name
    QString error;         // bad usage: what is wrong (Czech)

    static CommandLine parse(const QStringList& arguments);
};

// The text of --help.
QString helpText(const QString& programName);

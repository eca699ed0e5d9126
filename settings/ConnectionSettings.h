#pragma once

#include <QString>

#include <optional>

// What the connection to the hotel database is made with: the alias named in
// DPH.ini, and the user name, password and SQL role, each of which may be
// left out (Firebird then gets none). A hotel that hands out no SYSDBA
// password gives a user the rights of RDB$ADMIN only through that role.
struct ConnectionSettings {
    QString alias;
    std::optional<QString> user;
    std::optional<QString> password;
    std::optional<QString> role = std::nullopt;
};

constexpr const char* SettingsFileName = "DPH.ini";

// The settings where DPH.ini gives none: the build's defaults (CMake cache
// variables VLH_DEFAULT_ALIAS, VLH_DEFAULT_USER, VLH_DEFAULT_PASSWORD).
ConnectionSettings defaultConnectionSettings();

// Reads DPH.ini of the program's directory (section "Params": Alias, User,
// Password, Role). A missing file, section or key gives the default (no role
// for Role); a key with an empty value leaves that user name, password or
// role out.
ConnectionSettings readConnectionSettings(const QString& programDir);

// The connection string Firebird is handed for the alias: its line in
// aliases.conf beside the program (a relative path resolved there, see
// besideProgram), or the alias unchanged.
QString connectionStringFor(const QString& alias, const QString& programDir);

// A database path of aliases.conf as the program means it. A relative path
// without a host ("hotel.fdb", "data/hotel.fdb": the embedded engine, or a
// server of this computer reached without a host) lies in the program's
// folder, as DPH.ini and the log do, whatever the working directory. A bare
// word ("hotel") is taken there only when a file of that name is there, and
// is otherwise left to the engine (one of its own aliases). A connection
// string with a host ("server:/srv/hotel.fdb", "server:hotel.fdb",
// "inet://server/hotel.fdb") names the server's file and stays as written,
// and so does an absolute path.
QString besideProgram(const QString& target, const QString& programDir);

// What a program beside DPH.ini and aliases.conf connects with: the settings
// and the connection string their alias resolves to.
struct ProgramSettings {
    ConnectionSettings connection;
    QString connectionString;
};

// Reads DPH.ini of the program's directory and resolves its alias in
// aliases.conf there, in one go: every program of the tool connects with
// what this returns.
ProgramSettings readProgramSettings(const QString& programDir);

// The settings box is shown for any alias but the default one as written
// (case matters: "vlh" gets the box).
bool settingsBoxIsDue(const ConnectionSettings& settings);

// The settings box's text. The password is never shown: a set password shows
// as a fixed row of asterisks, a left-out one as nothing. A role, when one is
// set, is a line of its own after them.
QString settingsBoxText(const ConnectionSettings& settings);

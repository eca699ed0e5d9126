#pragma once

#include <QString>

class Database;

// Reads DPH.ini (section "Params": Alias, User, Password) and applies it to
// the connection; the aliases of aliases.conf beside the program turn the
// alias into a connection string. Returns the text of the settings box when
// the alias is not the default one, otherwise the empty text.
QString LoadConnectionSettings(Database& database, const QString& programDir);

// The settings box's text. The password is never shown: a set password shows
// as a fixed row of asterisks, a removed one as nothing.
QString settingsBoxText(const Database& database);

constexpr const char* SettingsFileName = "DPH.ini";

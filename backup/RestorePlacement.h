#pragma once

#include <QString>

#include <functional>

// How to put a restored database in the place of the hotel database, as the
// operator reads it (Czech), with every program on the database stopped.
//
// For a file of this computer (databaseExists: whether the hotel database's
// file is there now): shell commands, one a line, each of which either does
// its step or fails without harm, and none of which runs on after a step
// before it failed: the old file gets a second name first (a hard link,
// which fails on a name that is taken and never overwrites), and only while
// that name is the old file does the restored file replace the database
// under its name, in one rename, so the hotel is never without a file under
// its usual name. The kept-aside name is the first of
// "<database>-pred-obnovou.fdb", "...-pred-obnovou-2.fdb", ... that taken
// says is free, so a second restore does not collide with the first.
//
// For a server, whose files the program cannot move: the same commands with
// the server's file names for the server's administrator, when the
// connection names the file by its path; the alias of the server's
// databases.conf, which the hotel application opens, as the alternative;
// and the line of aliases.conf beside this program.
QString placementInstructions(const QString& alias, const QString& connectionString,
                              const QString& restoredFile, bool databaseExists,
                              const std::function<bool(const QString&)>& taken = {});

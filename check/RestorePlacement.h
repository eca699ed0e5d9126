#pragma once

#include <QString>

// How to put a restored database in the place of the hotel database, as the
// operator reads it (Czech), with every program on the database stopped.
// For a file of this computer (databaseExists: whether the hotel database's
// file is there now): the shell commands that keep the old file beside it
// and move the restored one into its place, with the old file's owner and
// permissions. For a server, whose files the program cannot move: the alias
// line of aliases.conf beside the program, and, when the connection goes
// through an alias of the server, that alias's line in the server's
// databases.conf.
QString placementInstructions(const QString& alias, const QString& connectionString,
                              const QString& restoredFile, bool databaseExists);

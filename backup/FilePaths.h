#pragma once

#include <QString>

// The files the check program names for the server (a backup, its counts, a
// restored database), made safe before anything is written.

// A path as the server is to read it. Where the server's files are this
// computer's (the embedded engine, a server of this computer), a relative
// path is made absolute against this program's working folder: the server
// would take it against its own, and the program's look at the file (is it
// there already?) against another. On a server of another computer a
// relative path means nothing the program can know: empty, and why (Czech)
// in error.
QString pathForServer(const QString& connectionString, const QString& path, QString* error);

// Why nothing may be created at path, or nothing: a symbolic link there,
// dangling or not, is refused, as the file would be made wherever it points.
QString linkRefusal(const QString& path);

#pragma once

#include <QByteArray>

// Opens the log file for appending, write-only, without blocking and closed
// on exec. A symbolic link in the file's place is never followed, whether it
// points at a file or nowhere: the log is then unwritable. A missing file is
// created with mode 0644, whatever the process's umask. Returns the
// descriptor, or -1 when the file cannot be opened or created.
int openLogFileForAppend(const QByteArray& path);

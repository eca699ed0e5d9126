#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// A program of this computer that has a file open, as /proc shows it.
struct FileUser {
    qint64 pid = 0;
    QString program;       // its executable
    QString user;          // the system user it runs as
    QDateTime since;       // when it started
    QStringList arguments; // its command line after the program's name
};

// The other processes of this computer (not this one) that have the file
// open; those of other users are seen only with the rights to see them.
QList<FileUser> otherProcessesWithFileOpen(const QString& path);

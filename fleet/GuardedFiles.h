#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Files of the fleet's report folder, written as ssh treats its own: never
// through a symbolic link, readable by their owner only. The fleet runs as
// root on many sites, and a link planted in the folder beforehand would
// otherwise make it overwrite any file of the computer.
namespace GuardedFiles {

// Replaces dir/name with bytes: written to a new file beside it (mode 0600,
// made anew, never through a link) and renamed over it, so that a reader, or
// a fleet killed part way, sees the old file or the new one whole; a link in
// name's place is replaced, its target left alone. dir itself is opened
// without following a link. False (and why) when it cannot be written.
bool replace(const QString& dir, const QString& name, const QByteArray& bytes,
             QString* error = nullptr);

// Appends to dir/name (made with mode 0600 when missing); false for a link or
// anything but a regular file in its place.
bool append(const QString& dir, const QString& name, const QByteArray& bytes);

// The file's bytes; nullopt when it is missing, a link or unreadable. With
// whyNot, it says (Czech) why a file that is there, or a link in its place,
// cannot be read; it stays empty when nothing is there.
std::optional<QByteArray> read(const QString& dir, const QString& name, QString* whyNot = nullptr);

// Makes dir/name a regular file of mode 0600 when it is missing, and an
// existing one mode 0600; false (and why) when a link or anything but a
// regular file is in its place. For a file another part of the program then
// opens by its path (the run log, which itself never follows a link).
bool prepareRegularFile(const QString& dir, const QString& name, QString* error);

// Makes dir/name a folder of mode 0700 when it is missing; an existing one
// must be a folder of this user, not a link, and is made 0700. Empty when
// it is fine, else why not (Czech).
QString prepareFolder(const QString& dir, const QString& name);

} // namespace GuardedFiles

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The bytes of a settings file, or nothing when there is no regular file to
// read at path (missing, unreadable, a directory). A named pipe or a device
// in the file's place is not read at all: a pipe nobody writes would hold
// the program before its first line, where no signal can end it.
std::optional<QByteArray> readSettingsFile(const QString& path);

// Why a settings file that is there cannot be read, in Czech, for the
// operator: "je adresář, ne soubor", "není obyčejný soubor", "nelze číst
// (...)". Nothing when there is no such file (the defaults are meant) or
// when it reads.
std::optional<QString> settingsFileProblem(const QString& path);

#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

inline const QString CheckProgramName = QStringLiteral("vlhdph2013-check");

// Writes the bytes and flushes them, so that a report or a message is out
// before the program goes on (or ends at once, as after a signal).
void writeOut(std::FILE* to, const QByteArray& bytes);

// An error that ends the program: "vlhdph2013-check: <message>" on err, or,
// when JSON was asked for, {"error": "<message>"} (or the given JSON) on out.
void writeError(bool json, const QString& message, std::FILE* out, std::FILE* err,
                const QByteArray& asJson = QByteArray());

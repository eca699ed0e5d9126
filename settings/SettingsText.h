#pragma once

#include <QByteArray>
#include <QString>

// The text of one line of a settings file. Czech workstations save these
// files in UTF-8 or, in older editors, in their Windows code page: bytes that
// are valid UTF-8 are read as UTF-8, anything else as Windows-1250.
QString decodeSettingsText(const QByteArray& bytes);

#pragma once

#include <QByteArray>
#include <QString>

// The text of one line of a settings file. Czech workstations save these
// files in UTF-8 or, in older editors, in their Windows code page. A line is
// read as UTF-8 when its bytes are valid UTF-8 and every character they give
// is one a Czech settings file holds (ASCII, the Latin letters with marks of
// U+00A0 to U+017F, dashes, quotes, the ellipsis, the euro sign); any other
// line is read as Windows-1250. So "ÚŽAS2013" saved in Windows-1250, whose
// bytes are also valid UTF-8 for an Arabic letter, is read as Windows-1250.
QString decodeSettingsText(const QByteArray& bytes);

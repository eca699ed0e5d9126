#pragma once

#include <QFont>
#include <QString>

// The window's typeface: Tahoma where it is installed, otherwise an installed
// face that has the Czech letters (ř, ů, ě, š, č, ž), so that diacritics show.
QString uiFontFamily();

// A font of the window's face, sized in pixels as the windows are designed.
QFont uiFont(int pixelSize, bool bold = false);

#pragma once

#include <QString>

// The directory of the program's own executable, with a trailing separator.
// The settings file and the run log live there, whatever the working directory.
QString programDir();

#pragma once

#include <QString>

#include <optional>

// The directory of the program's own executable, with a trailing separator.
// The settings file and the run log live there, whatever the working directory.
QString programDir();

// Why the program cannot use its own directory, for the operator (Czech,
// naming the folder): its name holds bytes that are not UTF-8 (a folder
// named in Windows-1250 and copied as it was), which no file name of the
// program can be built from, so DPH.ini, aliases.conf and the log would be
// looked for somewhere else. Nothing when the name is fine.
std::optional<QString> programDirProblem();

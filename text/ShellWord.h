#pragma once

#include <QString>

// A word for a POSIX shell, for commands the programs print for an
// administrator to run: as it is when it holds nothing the shell would read
// otherwise, else in single quotes (a quote inside written as '\'').
QString shellWord(const QString& word);

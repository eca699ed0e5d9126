#pragma once

#include <QString>

#include <cerrno>
#include <cstring>

// The system's text for the last failed call (errno), for a message that
// says why a file or folder could not be used.
inline QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

#include "db/LogFileOpen.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr int AppendFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
constexpr mode_t LogFileMode = 0644;

} // namespace

int openLogFileForAppend(const QByteArray& path) {
    // Two attempts cover another process creating the file between them.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::open(path.constData(), AppendFlags);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        // O_EXCL fails on a dangling link instead of creating its target.
        const int created = ::open(path.constData(), AppendFlags | O_CREAT | O_EXCL, LogFileMode);
        if (created >= 0) {
            // The umask took bits away from the mode at creation.
            (void)::fchmod(created, LogFileMode);
            return created;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

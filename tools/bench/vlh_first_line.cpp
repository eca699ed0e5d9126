// Times an unattended run from the program's start to its first log line.
//
//   vlh_first_line PROGRAM_DIR
//
// Starts PROGRAM_DIR/vlhdph2013 with the argument "x" in PROGRAM_DIR (which
// holds DPH.ini and aliases.conf) and watches PROGRAM_DIR with inotify for
// the first write to its run log. The clock starts just before the program
// is executed, so loading it counts. Prints one line of key=value figures in
// milliseconds; the exit code is the program's.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// True once an event of the buffer is a write to the log.
bool logWritten(const char* buffer, ssize_t length) {
    for (const char* p = buffer; p < buffer + length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(p);
        if ((event->mask & IN_MODIFY) && event->len > 0 &&
            std::strcmp(event->name, "VLHDPH2013.log") == 0)
            return true;
        p += sizeof(inotify_event) + event->len;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: vlh_first_line PROGRAM_DIR\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    const std::string program = dir + "/vlhdph2013";
    ::unlink((dir + "/VLHDPH2013.log").c_str());

    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, dir.c_str(), IN_MODIFY) < 0) {
        std::perror("inotify");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(dir.c_str()) == 0)
            ::execl(program.c_str(), program.c_str(), "x", static_cast<char*>(nullptr));
        std::perror(program.c_str());
        ::_exit(127);
    }

    double firstLine = -1;
    alignas(inotify_event) char buffer[4096];
    while (firstLine < 0) {
        pollfd watched{watch, POLLIN, 0};
        if (::poll(&watched, 1, 200) > 0) {
            const ssize_t length = ::read(watch, buffer, sizeof buffer);
            if (length > 0 && logWritten(buffer, length))
                firstLine = msSince(start);
        } else if (::waitpid(child, nullptr, WNOHANG) == child) {
            std::fputs("vlh_first_line: the program ended without a log line\n", stderr);
            return 1;
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    std::printf("firstline first_line_ms=%.1f total_ms=%.1f\n", firstLine, msSince(start));
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

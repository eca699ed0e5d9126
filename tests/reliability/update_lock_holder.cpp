// Takes the update lock of a database and keeps it until it is killed: the
// other run, on another workstation, that the lock tests meet.
// Usage: update_lock_holder CONNECTION-STRING PASSWORD

#include "db/Database.h"
#include "db/EngineError.h"
#include "update/UpdateLock.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: update_lock_holder CONNECTION-STRING PASSWORD\n", stderr);
        return 2;
    }
    Database db({QString::fromUtf8(argv[1]), QStringLiteral("SYSDBA"), QString::fromUtf8(argv[2])});
    UpdateLock lock(db);
    try {
        lock.take();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

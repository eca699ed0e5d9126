// A full run on an embedded database file that stops after step 1 and waits
// there to be killed: the run that dies without an end.
// Usage: killed_run DATABASE-FILE LOG-FILE

#include "RecordingView.h"
#include "db/RunLog.h"
#include "update/UpdateSession.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: killed_run DATABASE-FILE LOG-FILE\n", stderr);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const RunLog log(QString::fromLocal8Bit(argv[2]));
    UpdateSession session({file, QStringLiteral("SYSDBA"), std::nullopt}, file, log);
    RecordingView view;
    view.onEvents = [] {
        std::puts("running");
        std::fflush(stdout);
        for (;;)
            ::pause();
    };
    session.runFullUpdate(view);
    return 1;
}

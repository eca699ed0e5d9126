// A full run on an embedded database file that stops after step 1 and waits
// there: to be killed (the run that dies without an end), or, with
// "signals", for two signals that end it at once as they end the program.
// Usage: killed_run DATABASE-FILE LOG-FILE [signals]

#include "RecordingView.h"
#include "db/RunLog.h"
#include "process/RunInterrupt.h"
#include "process/SignalWatcher.h"
#include "update/UpdateSession.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "signals") == 0)) {
        std::fputs("usage: killed_run DATABASE-FILE LOG-FILE [signals]\n", stderr);
        return 2;
    }
    static SignalWatcher watcher;
    const QString file = QString::fromLocal8Bit(argv[1]);
    const RunLog log(QString::fromLocal8Bit(argv[2]));
    // The first signal asks the run to stop after its statement in flight;
    // this run is not between statements but waits inside a step, so only
    // the second one ends it, at once.
    RunInterrupt interrupt({true, {}, [&log](int signal, InterruptPoint) {
                                log.write(QStringLiteral("PRERUSENO      | signal %1").arg(signal));
                            }});
    if (argc == 4)
        watcher.start(interrupt);
    UpdateSession session({file, QStringLiteral("SYSDBA"), std::nullopt}, file, log,
                          argc == 4 ? &interrupt : nullptr);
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

#include "db/EngineShutdown.h"
#include "fleet/FleetProgram.h"
#include "fleet/Worker.h"
#include "fleet/WorkerPhases.h"
#include "process/ProgramDir.h"
#include "process/RunInterrupt.h"
#include "process/SignalWatcher.h"
#include "process/Utf8Locale.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>

int main(int argc, char** argv) {
    // No core file of the fleet or its workers: their memory holds the
    // hotels' passwords. Files they make are their user's alone.
    const struct rlimit noCore { 0, 0 };
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::prctl(PR_SET_DUMPABLE, 0);
    ::umask(077);

    // Destroyed last of main's objects: the Firebird engine ends in order.
    const EngineShutdown engineShutdown;
    if (const std::optional<QString> problem = programDirProblem()) {
        const QByteArray line = "vlhdph2013-fleet: " + problem->toUtf8() + '\n';
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
        return 2;
    }
    const bool worker = argc == 2 && std::strcmp(argv[1], WorkerArgument) == 0;
    // Before any thread starts, the Firebird client's among them. The
    // watcher's thread lives to the end of the process, and so does what it
    // hands the signals to.
    static SignalWatcher watcher;
    if (worker) {
        static RunInterrupt interrupt(WorkerPhases::signalHandling());
        watcher.start(interrupt);
        QCoreApplication app(argc, argv);
        useUtf8CharacterType();
        return runWorker(interrupt, stdin, stdout, stderr);
    }
    QCoreApplication app(argc, argv);
    // After the application object has set the environment's locale: a
    // Czech letter in a path must reach Firebird whatever LANG says.
    useUtf8CharacterType();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return runFleetProgram(arguments, QCoreApplication::applicationFilePath(), watcher, stdout,
                           stderr);
}

#include "FleetProgram.h"
#include "FleetSignals.h"
#include "Worker.h"
#include "WorkerPhases.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool worker = argc == 2 && std::strcmp(argv[1], WorkerArgument) == 0;
    // Before any thread starts, the Firebird client's among them.
    if (worker)
        WorkerPhases::installSignalHandling();
    else
        installFleetSignals();
    QCoreApplication app(argc, argv);
    if (worker)
        return runWorker(stdin, stdout, stderr);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return runFleetProgram(arguments, QCoreApplication::applicationFilePath(), stdout, stderr);
}

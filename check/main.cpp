#include "CheckInterrupts.h"
#include "CheckProgram.h"
#include "CommandLine.h"
#include "ProgramDir.h"
#include "SignalWatcher.h"
#include "ToolkitNotes.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Before any thread starts, the Firebird client's among them. The
    // watcher's thread lives to the end of the process, and so does this.
    static SignalWatcher watcher;
    static RunInterrupt interrupt(
        checkInterruptHandling(CommandLine::parse(arguments).json, stdout, stderr));
    watcher.start(interrupt);
    keepSessionNotesOffStandardError();
    QCoreApplication app(argc, argv);
    return runCheckProgram(arguments, programDir(), stdout, stderr);
}

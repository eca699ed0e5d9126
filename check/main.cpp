#include "CheckInterrupts.h"
#include "CheckProgram.h"
#include "CommandLine.h"
#include "ProgramDir.h"
#include "ToolkitNotes.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Before any thread starts, the Firebird client's among them.
    installCheckInterrupts(CommandLine::parse(arguments).json, stdout, stderr);
    keepSessionNotesOffStandardError();
    QCoreApplication app(argc, argv);
    return runCheckProgram(arguments, programDir(), stdout, stderr);
}

#include "CheckInterrupts.h"
#include "CheckProgram.h"
#include "CommandLine.h"
#include "ProgramDir.h"
#include "SignalWatcher.h"
#include "ToolkitNotes.h"
#include "Utf8Locale.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    if (const std::optional<QString> problem = programDirProblem()) {
        const QByteArray line = "vlhdph2013-check: " + problem->toUtf8() + '\n';
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
        return 2;
    }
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
    // After the application object has set the environment's locale: a
    // Czech letter in a path must reach Firebird whatever LANG says.
    useUtf8CharacterType();
    return runCheckProgram(arguments, programDir(), stdout, stderr);
}

#include "check/CheckCommandLine.h"
#include "check/CheckInterrupts.h"
#include "check/CheckProgram.h"
#include "check/ProgramOutput.h"
#include "db/EngineShutdown.h"
#include "db/ToolkitNotes.h"
#include "process/ProgramDir.h"
#include "process/SignalWatcher.h"
#include "process/Utf8Locale.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The program never reads its standard input, and nothing it runs may: the
// embedded engine's restore asks on the process's own terminal for the
// next volume of a backup that ended early ("Press return to reopen that
// file") and writes that question to the process's standard output. With
// /dev/null as input the question ends at once, and with the program's
// output on a copy of its own the question reaches no one: the operator
// reads only the program's one Czech message. Returns that copy, or
// standard output itself when it cannot be made.
std::FILE* ownOutput() {
    if (const int none = ::open("/dev/null", O_RDWR | O_CLOEXEC); none >= 0) {
        ::dup2(none, STDIN_FILENO);
        const int copy = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
        std::FILE* out = copy >= 0 ? ::fdopen(copy, "w") : nullptr;
        if (out != nullptr) {
            ::dup2(none, STDOUT_FILENO);
            ::close(none);
            return out;
        }
        if (copy >= 0)
            ::close(copy);
        ::close(none);
    }
    return stdout;
}

} // namespace

int main(int argc, char** argv) {
    // Destroyed last of main's objects: the Firebird engine ends in order.
    const EngineShutdown engineShutdown;
    if (const std::optional<QString> problem = programDirProblem()) {
        const QByteArray line = "vlhdph2013-check: " + problem->toUtf8() + '\n';
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
        return 2;
    }
    QStringList arguments;
    // A file name is given to the server and written into the report as
    // text: a name whose bytes are not UTF-8 would be written with U+FFFD in
    // their place, another name than the one given. Refused instead.
    QString notUtf8;
    for (int i = 1; i < argc; ++i) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        arguments << utf8(QByteArrayView(argv[i]));
        if (utf8.hasError() && notUtf8.isEmpty())
            notUtf8 = arguments.last();
    }
    std::FILE* out = ownOutput();
    if (!notUtf8.isEmpty()) {
        writeError(CommandLine::parse(arguments).json,
                   QStringLiteral("Argument „%1“ není platný text UTF-8 (� místo bajtů, které "
                                  "UTF-8 nejsou); takové jméno souboru program nepoužije. "
                                  "Přejmenujte soubor nebo zvolte jiné jméno.")
                       .arg(notUtf8),
                   out, stderr);
        std::fflush(out);
        return 2;
    }
    // Before any thread starts, the Firebird client's among them. The
    // watcher's thread lives to the end of the process, and so does this.
    static SignalWatcher watcher;
    const CommandLine line = CommandLine::parse(arguments);
    static RunInterrupt interrupt(checkInterruptHandling(line.json, out, stderr));
    watcher.start(interrupt);
    keepSessionNotesOffStandardError();
    QCoreApplication app(argc, argv);
    // After the application object has set the environment's locale: a
    // Czech letter in a path must reach Firebird whatever LANG says.
    useUtf8CharacterType();
    const int code = runCheckProgram(line, programDir(), out, stderr);
    std::fflush(out);
    return code;
}

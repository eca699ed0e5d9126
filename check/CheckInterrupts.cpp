#include "check/CheckInterrupts.h"

#include "backup/PartialFiles.h"
#include "check/ProgramOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <mutex>

#include <unistd.h>

namespace {

struct Output {
    std::mutex mutex;
    bool json = false;
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

Output& output() {
    static Output o;
    return o;
}

// Runs on the signal watcher thread; the program ends right after it.
void endForSignal(int signal) {
    const LeftBehind left = settleForSignal();
    Output& o = output();
    std::lock_guard lock(o.mutex);
    const QString message = QStringLiteral("Přerušeno signálem %1 (%2).")
                                .arg(QLatin1String(signalName(signal)))
                                .arg(signal) +
                            left.message;
    // A progress bar on a terminal stops in the middle of its line.
    if (!o.json && ::isatty(::fileno(o.out)))
        writeOut(o.out, QByteArray("\n"));
    writeError(o.json, message, o.out, o.err,
               QJsonDocument(QJsonObject{{QStringLiteral("error"), message},
                                         {QStringLiteral("left_behind"),
                                          QJsonArray::fromStringList(left.files)}})
                   .toJson(QJsonDocument::Indented));
}

} // namespace

RunInterrupt::Handlers checkInterruptHandling(bool json, std::FILE* out, std::FILE* err) {
    {
        Output& o = output();
        std::lock_guard lock(o.mutex);
        o.json = json;
        o.out = out;
        o.err = err;
    }
    return {
        false,
        [](int signal) {
            endForSignal(signal);
            ::_exit(exitCodeForSignal(signal));
        },
        // While the program waits for an attach: the same, and RunInterrupt
        // ends the program.
        [](int signal, InterruptPoint) { endForSignal(signal); },
    };
}

void endCheckCommandForSignal(int signal) {
    endForSignal(signal);
}

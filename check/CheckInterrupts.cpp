/*
 * Keeps one process-wide list of files a signal must remove or report, and ends the program for a
 * signal. Each RemovedOnInterrupt adds its file when built and takes it out when destroyed, both
 * under one mutex. checkInterruptHandling records whether to answer in JSON and where to write,
 * and returns the handlers that call endForSignal, which reports every listed file by its kind.
 */
#include "CheckInterrupts.h"

#include "ProgramOutput.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStringList>

#include <mutex>

#include <unistd.h>

namespace {

struct PartialFile {
    QString file;
    // Whether this program may remove the file itself; otherwise the server wrote it.
    bool local;
    RemovedOnInterrupt::Kind kind;
};

// Shared by the command's threads and the signal watcher thread; the mutex guards every field. out
// and err hold the standard streams until checkInterruptHandling sets them.
struct State {
    std::mutex mutex;
    QMap<int, PartialFile> partial;
    int nextId = 0;
    bool json = false;
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

State& state() {
    static State s;
    return s;
}

// Runs on the signal watcher thread; the program ends right after it.
void endForSignal(int signal) {
    State& s = state();
    // Held to the end: a command finishing meanwhile must not drop a file
    // from the list before it is removed.
    s.mutex.lock();
    QString message = QStringLiteral("Přerušeno signálem %1 (%2).")
                          .arg(QLatin1String(signalName(signal)))
                          .arg(signal);
    QStringList left;
    // Unchecked files are always reported as left; Finished ones only if they exist; a server's
    // file is reported, never removed; a local file is removed and named only when that fails.
    for (const PartialFile& partial : s.partial) {
        if (partial.kind == RemovedOnInterrupt::Kind::Unchecked) {
            message += QStringLiteral(" Záloha %1 je zapsána, ale obnovou ověřena nebyla.")
                           .arg(partial.file);
            left << partial.file;
        } else if (partial.kind == RemovedOnInterrupt::Kind::Finished) {
            if (QFile::exists(partial.file)) {
                message += QStringLiteral(" Soubor %1 je dokončený a zůstává.").arg(partial.file);
                left << partial.file;
            }
        } else if (!partial.local) {
            message += QStringLiteral(" Server může soubor %1 ještě dopsat; smažte jej.")
                           .arg(partial.file);
            left << partial.file;
        } else if (QFile::exists(partial.file) && !QFile::remove(partial.file)) {
            message += QStringLiteral(" Nedokončený soubor %1 nelze smazat.").arg(partial.file);
            left << partial.file;
        }
    }
    // A progress bar on a terminal stops in the middle of its line.
    if (!s.json && ::isatty(::fileno(s.out)))
        writeOut(s.out, QByteArray("\n"));
    writeError(s.json, message, s.out, s.err,
               QJsonDocument(
                   QJsonObject{{QStringLiteral("error"), message},
                               {QStringLiteral("left_behind"), QJsonArray::fromStringList(left)}})
                   .toJson(QJsonDocument::Indented));
}

} // namespace

RunInterrupt::Handlers checkInterruptHandling(bool json, std::FILE* out, std::FILE* err) {
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        s.json = json;
        s.out = out;
        s.err = err;
    }
    return {
        false,
        [](int signal) {
            // endForSignal never unlocks the mutex; _exit then ends the process without running
            // destructors, so no guard can remove its entry afterwards.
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

RemovedOnInterrupt::RemovedOnInterrupt(const QString& file, bool local, Kind kind) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Ids only grow, so each guard removes just its own entry even when two guards name the same
    // file.
    id_ = s.nextId++;
    s.partial.insert(id_, PartialFile{file, local, kind});
}

RemovedOnInterrupt::~RemovedOnInterrupt() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.partial.remove(id_);
}

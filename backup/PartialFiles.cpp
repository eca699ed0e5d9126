/*
 * Keeps a process-wide list of half-made files under one mutex. Each RemovedOnInterrupt adds its
 * file under a fresh id, and its destructor drops it. settleForSignal walks whatever remains and
 * deletes or names each file.
 */
#include "backup/PartialFiles.h"

#include <QFile>
#include <QMap>

#include <mutex>

namespace {

struct PartialFile {
    QString file;
    bool local;
    RemovedOnInterrupt::Kind kind;
};

struct State {
    std::mutex mutex;
    // Keyed by id, not path, so two guards on one path each keep and drop their own entry.
    QMap<int, PartialFile> partial;
    int nextId = 0;
};

State& state() {
    static State s;
    return s;
}

} // namespace

LeftBehind settleForSignal() {
    State& s = state();
    // Never unlocked: the program ends right after the message is out.
    s.mutex.lock();
    LeftBehind left;
    // A guard destroyed from here on blocks in its destructor, so the list cannot change while it
    // is walked.
    for (const PartialFile& partial : s.partial) {
        if (partial.kind == RemovedOnInterrupt::Kind::Unchecked) {
            left.message += QStringLiteral(" Záloha %1 je zapsána, ale obnovou ověřena nebyla.")
                                .arg(partial.file);
            left.files << partial.file;
        } else if (partial.kind == RemovedOnInterrupt::Kind::Finished) {
            if (QFile::exists(partial.file)) {
                left.message +=
                    QStringLiteral(" Soubor %1 je dokončený a zůstává.").arg(partial.file);
                left.files << partial.file;
            }
        } else if (!partial.local) {
            left.message += QStringLiteral(" Server může soubor %1 ještě dopsat; smažte jej.")
                                .arg(partial.file);
            left.files << partial.file;
        } else if (QFile::exists(partial.file) && !QFile::remove(partial.file)) {
            left.message +=
                QStringLiteral(" Nedokončený soubor %1 nelze smazat.").arg(partial.file);
            left.files << partial.file;
        }
    }
    return left;
}

RemovedOnInterrupt::RemovedOnInterrupt(const QString& file, bool local, Kind kind) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    id_ = s.nextId++;
    s.partial.insert(id_, PartialFile{file, local, kind});
}

RemovedOnInterrupt::~RemovedOnInterrupt() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.partial.remove(id_);
}

#pragma once

#include "fleet/WorkerProtocol.h"

#include <QString>

#include <optional>

// Whether a backup an earlier phase wrote is still there and whole: its size
// and SHA-256 as the fleet noted them when it was written. The update relies
// on the backup taken before it; a backup deleted, moved or cut short since
// must not stand for it.
namespace BackupLook {

enum class Result {
    Whole,
    Missing,
    Changed,
    NotSeen, // on a server of another computer, or noted without a hash: cannot be told
};

struct Look {
    Result result = Result::NotSeen;
    QString detail; // Czech, what was found; empty when whole
};

Look at(const std::optional<PhaseOutcome::BackupFile>& backup);

// The file's SHA-256 (hex) and size; nullopt when it cannot be read.
struct Digest {
    QString sha256;
    qint64 size = 0;
};
std::optional<Digest> digestOf(const QString& file);

} // namespace BackupLook

#pragma once

#include "process/Descriptor.h"

#include <QString>

#include <memory>

// The fleet's report folder (--out) for the whole of one run: refused when
// it is a symbolic link, belongs to another user, or its group or others may
// write to it (ssh's rule for its own files; the message gives the fix),
// made with mode 0700 when missing, and locked, so that two fleets never
// work in one folder: the second ends at once, naming the first's process.
// The lock goes with the process, however it ends.
class ReportFolder {
  public:
    struct Opened {
        std::unique_ptr<ReportFolder> folder;
        QString error;    // Czech, one line; empty when opened
        int exitCode = 0; // 2 refused, 3 another fleet holds it
    };
    static constexpr const char* LockFileName = ".vlhdph2013-fleet.lock";
    static constexpr int ExitHeld = 3;

    static Opened open(const QString& path);
    ReportFolder(const ReportFolder&) = delete;
    ReportFolder& operator=(const ReportFolder&) = delete;

    const QString& path() const { return path_; }

  private:
    ReportFolder(QString path, Descriptor lockFd)
        : path_(std::move(path)), lockFd_(std::move(lockFd)) {}
    QString path_;
    Descriptor lockFd_; // held open: the lock is the descriptor's
};

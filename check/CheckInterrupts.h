#pragma once

#include "RunInterrupt.h"

#include <QString>

#include <cstdio>

// SIGINT, SIGTERM and SIGHUP for the check program. Nothing it does needs
// finishing: its queries only read, and half a backup is of no use. So the
// first signal ends the program at once with exit code 128 + the signal
// number, after removing what a backup left half made on this machine (the
// backup file being written, the scratch database of its restore test); a
// finished backup stays. Left to the Firebird client's own handler, a signal
// would shut the attachments down under the running command, which then
// reports a failed backup or never ends.
//
// The message goes to err, or to out as the one JSON object when json is set.
RunInterrupt::Handlers checkInterruptHandling(bool json, std::FILE* out, std::FILE* err);

// What a signal does to a check command before the program ends, for a
// program that takes the signals itself (the fleet's worker): removes or
// names what a backup left half made and writes the message to standard
// error. The caller ends the program.
void endCheckCommandForSignal(int signal);

// While one exists, a signal removes file when it is on this machine (local)
// or names it in its message when a server writes it: the server may still
// finish it after this program has ended. A written backup whose check a
// signal stops (Unchecked) is not removed but named as unchecked; a finished
// file that stays (Finished: a backup not to be checked, its counts file) is
// named as left. Each file named is listed in "left_behind" of the JSON
// message too.
class RemovedOnInterrupt {
  public:
    enum class Kind { Unfinished, Unchecked, Finished };
    RemovedOnInterrupt(const QString& file, bool local, Kind kind = Kind::Unfinished);
    ~RemovedOnInterrupt();
    RemovedOnInterrupt(const RemovedOnInterrupt&) = delete;
    RemovedOnInterrupt& operator=(const RemovedOnInterrupt&) = delete;

  private:
    int id_;
};

#pragma once

#include "process/RunInterrupt.h"

#include <QString>

#include <cstdio>

// SIGINT, SIGTERM and SIGHUP for the check program. Nothing it does needs
// finishing: its queries only read, and half a backup is of no use. So the
// first signal ends the program at once with exit code 128 + the signal
// number, after removing what a backup left half made on this machine (the
// backup file being written, the scratch database of its restore test; see
// backup/PartialFiles.h); a finished backup stays. Left to the Firebird client's own handler, a
// signal would shut the attachments down under the running command, which then reports a failed
// backup or never ends.
//
// The message goes to err, or to out as the one JSON object when json is set.
RunInterrupt::Handlers checkInterruptHandling(bool json, std::FILE* out, std::FILE* err);

// What a signal does to a check command before the program ends, for a
// program that takes the signals itself (the fleet's worker): removes or
// names what a backup left half made and writes the message to standard
// error. The caller ends the program.
void endCheckCommandForSignal(int signal);

#pragma once

#include <cstdio>

class RunInterrupt;

// The process the fleet starts for one hotel (the fleet's own executable
// with WorkerArgument): reads its order from in, runs the command's phases
// one after the other, stopping at the first that does not end well or at a
// signal, and tells the fleet on out how each began and ended. Returns the
// process's exit code: 0, 2 for an order it cannot read, 128 + n after
// signal n, which interrupt tells.
int runWorker(RunInterrupt& interrupt, std::FILE* in, std::FILE* out, std::FILE* err);

inline constexpr const char* WorkerArgument = "--worker";

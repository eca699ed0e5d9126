#pragma once

// Ends the Firebird client and, in this process, the embedded engine, while
// main() still runs: it waits for the engine's own threads (a service that
// is still winding down a failed restore, the attachments' housekeeping) and
// frees what they use. Left to the process's exit, those threads run on
// while the library's static objects are destroyed under them, and the
// program may die of a signal after it has given its answer. Every program
// makes one at the top of main(), before any database object, so that it
// is destroyed after all of them.
class EngineShutdown {
  public:
    EngineShutdown() = default;
    ~EngineShutdown();
    EngineShutdown(const EngineShutdown&) = delete;
    EngineShutdown& operator=(const EngineShutdown&) = delete;
};

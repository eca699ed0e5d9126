#include "db/EngineShutdown.h"

#include <ibase.h>

EngineShutdown::~EngineShutdown() {
    // Waits for the engine without a time limit: every attachment and
    // service of the program has been released by now.
    fb_shutdown(0, fb_shutrsn_app_stopped);
}

#pragma once

#include "RunInterrupt.h"

class RunLog;

// What SIGINT, SIGTERM and SIGHUP do to the program (see RunInterrupt): in
// automatic mode the first one ends the run after the statement in flight;
// in the window it is a close request, held until a run in progress ends, as
// the window's close box is. A second signal, or one while the program only
// waits for the database, ends it at once with a "PRERUSENO" line in log.
RunInterrupt::Handlers programInterruptHandling(bool automatic, const RunLog& log);

#pragma once

// What SIGINT, SIGTERM and SIGHUP do to the program (see InterruptSignals):
// in automatic mode the first one ends the run after the statement in
// flight; in the window it is a close request, held until a run in progress
// ends, as the window's close box is. A second signal, or one while the
// program only waits for the database, ends it at once with a "PRERUSENO"
// line in the run log. Call first thing in main, before any thread starts.
void installInterruptHandling(bool automatic);

#pragma once

#include "process/RunInterrupt.h"
#include "ui/Messages.h"

class RunLog;

// What SIGINT, SIGTERM and SIGHUP do to the program (see RunInterrupt): in
// automatic mode the first one ends the run after the statement in flight;
// in the window it is a close request, held until a run in progress ends, as
// the window's close box is. A second signal, or one while the program only
// waits for the database, ends it at once with a "PRERUSENO" line in log. On
// a terminal, the first signal of an unattended run says on standard error
// that the statement in flight is awaited and that a second one ends it at
// once.
RunInterrupt::Handlers programInterruptHandling(bool automatic, const RunLog& log);

// The boxes of an unattended run (the settings box, the box of a held
// database, the error box) wait for a click that may never come: a signal
// while one is up ends the program at once, and the log line says whether
// anything had been sent (where).
class BoxesEndedBySignal final : public Messages {
  public:
    BoxesEndedBySignal(Messages& boxes, RunInterrupt& interrupt, InterruptPoint where)
        : boxes_(boxes), interrupt_(interrupt), where_(where) {}
    void show(Kind kind, QWidget* parent, const QString& text) override;

  private:
    Messages& boxes_;
    RunInterrupt& interrupt_;
    InterruptPoint where_;
};

#pragma once

#include <QString>

#include <functional>

class RunInterrupt;
class RunLog;
class UpdateSession;
class UpdateView;

// One run with nobody at the screen: the update program's automatic mode and
// a fleet hotel's update or stock phase. Both end it the same way, decided
// here; each then says it in its own place (an error box or standard error,
// a hotel's report).
namespace UnattendedRun {

struct Result {
    enum class Kind {
        Completed,        // no statement failed
        StatementsFailed, // the run reached its end, some statements failed
        NeverConnected,   // no attach of the whole run succeeded
        Interrupted,      // a signal ended it after the statement in flight
        Held,             // another run holds the database; nothing was sent
        FileKeptOpen,     // another program keeps the database file open; nothing was sent
        ErrorEscaped,     // an error left the run
    };
    Kind kind = Kind::Completed;
    int exitCode = 0; // RunOutcome's, or 128 + the signal
    int signal = 0;   // Interrupted only
    // Held, FileKeptOpen and ErrorEscaped: the error's text, for an error box.
    // StatementsFailed and NeverConnected: the line for standard error.
    // Empty otherwise.
    QString message;
};

using Work = std::function<void(UpdateSession&, UpdateView&)>;

// Connects and does the work on an unattended view. A signal's end of the
// run is written to the log, as the window's runs never meet it.
Result run(UpdateSession& session, const RunLog& log, const RunInterrupt& interrupt,
           const Work& work);

} // namespace UnattendedRun

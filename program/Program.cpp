/*
 * Runs the program once its settings are known. Automatic mode starts a session and runs the full
 * update through UnattendedRun. It then turns the result into a box or a line on standard error,
 * and into an exit code. Interactive mode starts a session, shows a MainWindow on it and enters
 * the event loop. In both modes startSession comes first, so the settings box comes before any
 * connection. The boxes of an unattended run are wrapped in BoxesEndedBySignal, whose
 * InterruptPoint tells the log whether statements had been sent.
 */
#include "program/Program.h"

#include "db/RunLog.h"
#include "process/RunInterrupt.h"
#include "program/Interrupts.h"
#include "program/SessionStart.h"
#include "ui/MainWindow.h"
#include "ui/Messages.h"
#include "update/RunOutcome.h"
#include "update/UnattendedRun.h"
#include "update/UpdateSession.h"

#include <QApplication>

#include <cstdio>

namespace {

// Automatic mode: the connection and the full update run, with no window. The exit code tells a
// scheduler how it went (RunOutcome).
int runUnattended(UpdateSession& session, const RunLog& log, RunInterrupt& interrupt,
                  Messages& boxes) {
    const UnattendedRun::Result result = UnattendedRun::run(
        session, log, interrupt, [](UpdateSession& s, UpdateView& view) { s.runFullUpdate(view); });
    // The point is chosen after the run. With zero statements sent (for example after a failed
    // connection), a signal during the error box is logged as nothing sent; with one or more, it
    // is logged as after the run.
    BoxesEndedBySignal messages(boxes, interrupt,
                                session.sentStatements() == 0 ? InterruptPoint::WhileBoxNothingSent
                                                              : InterruptPoint::WhileBoxAfterRun);
    switch (result.kind) {
    case UnattendedRun::Result::Kind::Held:
    case UnattendedRun::Result::Kind::FileKeptOpen:
    // These three kinds show a box, which the wrapper above may end on a signal. The next two
    // kinds only write to standard error.
    case UnattendedRun::Result::Kind::ErrorEscaped:
        messages.showErrorBox(nullptr, result.message);
        break;
    case UnattendedRun::Result::Kind::StatementsFailed:
    case UnattendedRun::Result::Kind::NeverConnected: {
        const QByteArray bytes = result.message.toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
        break;
    }
    case UnattendedRun::Result::Kind::Interrupted: {
        // A scheduler's log shows why the run ended with 128 + the signal.
        const QByteArray bytes =
            RunOutcome::interruptedMessage(result.signal, InterruptPoint::BetweenStatements)
                .toUtf8() +
            '\n';
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
        break;
    }
    case UnattendedRun::Result::Kind::Completed:
        break;
    }
    // The two messages above that point to the log say themselves that it
    // lacks lines; every other end says it here, exit code 0 included.
    const bool toldAlready = result.kind == UnattendedRun::Result::Kind::StatementsFailed ||
                             result.kind == UnattendedRun::Result::Kind::NeverConnected;
    if (log.linesLost() && !toldAlready) {
        const QByteArray bytes = RunOutcome::logLinesLostMessage(log.path()).toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    }
    return result.exitCode;
}

} // namespace

int runProgram(QApplication* app, const QString& programDir, const RunLog& log,
               RunInterrupt& interrupt, Messages& messages) {
    if (!app) {
        // Before the run nothing has been sent, so a signal during the settings box is logged as
        // nothing sent.
        BoxesEndedBySignal beforeTheRun(messages, interrupt, InterruptPoint::WhileBoxNothingSent);
        const std::unique_ptr<UpdateSession> session =
            startSession(programDir, log, &interrupt, beforeTheRun);
        return runUnattended(*session, log, interrupt, messages);
    }
    const std::unique_ptr<UpdateSession> session =
        startSession(programDir, log, &interrupt, messages);

    MainWindow window(*session, messages);
    showConnected(window, *session);
    app->exec();
    // Interactive mode returns 0 whatever the event loop returned.
    return 0;
}

#include "Program.h"

#include "InterruptSignals.h"
#include "MainWindow.h"
#include "Messages.h"
#include "ProgramDir.h"
#include "RunInterrupt.h"
#include "RunLog.h"
#include "RunMode.h"
#include "RunOutcome.h"
#include "SessionStart.h"
#include "UnattendedView.h"
#include "UpdateSession.h"

#include <QApplication>

#include <cstdio>

namespace {

// Automatic mode: the connection and the full update run, with no window. The exit code tells a
// scheduler how it went (RunOutcome).
int runUnattended(UpdateSession& session) {
    UnattendedView view;
    try {
        throwIfRunInterrupted();
        session.connect();
        session.runFullUpdate(view);
    } catch (const RunInterrupted& interrupted) {
        programRunLog().write(RunOutcome::interruptedLogLine(interrupted.signal(),
                                                             InterruptPoint::BetweenStatements));
        return InterruptSignals::exitCodeFor(interrupted.signal());
    } catch (const DatabaseHeldElsewhere& held) {
        Messages::showErrorBox(nullptr, QString::fromUtf8(held.what()));
        return RunOutcome::HeldElsewhere;
    } catch (const std::exception& error) {
        Messages::showErrorBox(nullptr, QString::fromUtf8(error.what()));
        return RunOutcome::ErrorEscaped;
    }
    const int failed = session.failedStatements();
    const Database& database = session.database();
    // Every statement of a run that never attached failed for the one reason
    // its first attach gave: that reason, not a count, tells what to do.
    const QString message = database.generation() == 0
                                ? RunOutcome::neverConnectedMessage(database.settings().alias,
                                                                    database.connectionString(),
                                                                    database.lastAttachError())
                            : failed > 0 ? RunOutcome::failedStatementsMessage(failed)
                                         : QString();
    if (!message.isEmpty()) {
        const QByteArray bytes = message.toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    }
    return RunOutcome::exitCodeAfterRun(failed);
}

} // namespace

int runProgram(QApplication* app) {
    const std::unique_ptr<UpdateSession> session = startSession(programDir(), programRunLog());
    if (!app)
        return runUnattended(*session);

    MainWindow window(*session);
    showConnected(window, *session);
    app->exec();
    return 0;
}

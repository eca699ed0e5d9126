/*
 * Runs a session's work on an unattended view and turns how it ended into a Result. An exception
 * that leaves the work is mapped in run to Interrupted, FileKeptOpen, Held or ErrorEscaped. A run
 * that returns normally is judged by reachedTheEnd from the database's generation and the
 * session's failed statements. Only a signal's end is written to the log here.
 */
#include "update/UnattendedRun.h"

#include "db/RunLog.h"
#include "process/RunInterrupt.h"
#include "update/RunOutcome.h"
#include "update/UnattendedView.h"
#include "update/UpdateSession.h"

namespace UnattendedRun {

namespace {

// After a run that reached its end. Every statement of a run that never
// attached failed for the one reason its first attach gave: that reason, not
// a count, tells what to do.
Result reachedTheEnd(const UpdateSession& session, const RunLog& log) {
    const int failed = session.failedStatements();
    const Database& database = session.database();
    const int exitCode = RunOutcome::exitCodeAfterRun(failed);
    const RunOutcome::LogLines lines =
        log.linesLost() ? RunOutcome::LogLines::SomeLost : RunOutcome::LogLines::AllWritten;
    // A generation of zero is read as no attach having succeeded. It is checked before the failure
    // count, so a run that never attached reports its attach error rather than a number of failed
    // statements.
    if (database.generation() == 0)
        return {Result::Kind::NeverConnected, exitCode, 0,
                RunOutcome::neverConnectedMessage(database.settings().alias,
                                                  database.connectionString(),
                                                  database.lastAttachError(), lines)};
    if (failed > 0)
        return {Result::Kind::StatementsFailed, exitCode, 0,
                RunOutcome::failedStatementsMessage(failed, lines)};
    return {Result::Kind::Completed, exitCode, 0, QString()};
}

} // namespace

Result run(UpdateSession& session, const RunLog& log, const RunInterrupt& interrupt,
           const Work& work) {
    UnattendedView view;
    try {
        // A signal that came before the start ends the run before any attach is tried.
        interrupt.throwIfRequested();
        // connect() swallows its own failure and returns false, so a failed attach does not leave
        // the run here. The work still runs, and reachedTheEnd finds the zero generation.
        session.connect();
        work(session, view);
    } catch (const RunInterrupted& interrupted) {
        log.write(RunOutcome::interruptedLogLine(interrupted.signal(),
                                                 InterruptPoint::BetweenStatements));
        return {Result::Kind::Interrupted, exitCodeForSignal(interrupted.signal()),
                interrupted.signal(), QString()};
    } catch (const DatabaseFileKeptOpen& kept) {
        return {Result::Kind::FileKeptOpen, RunOutcome::FileKeptOpen, 0,
                QString::fromUtf8(kept.what())};
    } catch (const DatabaseHeldElsewhere& held) {
        return {Result::Kind::Held, RunOutcome::HeldElsewhere, 0, QString::fromUtf8(held.what())};
    } catch (const std::exception& error) {
        return {Result::Kind::ErrorEscaped, RunOutcome::ErrorEscaped, 0,
                QString::fromUtf8(error.what())};
    }
    return reachedTheEnd(session, log);
}

} // namespace UnattendedRun

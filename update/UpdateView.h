#pragma once

#include "db/OtherAttachments.h"
#include "update/Notice.h"

// Whoever follows an update run: the main window, or nobody in automatic mode
// (UnattendedView). The procedures say what happened in their own terms; the
// view alone decides what that looks like. Tests follow a run with a
// recording stand-in and no display.
class UpdateView {
  public:
    enum class Run {
        Full,               // steps 1 to 8
        StayingGuestsAlone, // step 7 by its own button
        StockAndBanquets,   // the stock items and banquets
    };
    // How a run that began (runStarted) came to its end.
    struct Outcome {
        enum class End {
            Completed,     // the run went through to its last line
            HeldElsewhere, // another run took the database part-way; the run stopped there
            Cancelled,     // the operator cancelled before the first statement: nothing was sent
        };
        End end = End::Completed;
        // Statements of this run that the engine refused or that could not be sent.
        int failedStatements = 0;
    };

    // What the operator chose when others are attached to the database.
    enum class OthersAttachedChoice {
        LookAgain, // the list is read anew
        GoOn,      // the run sends its statements all the same
        Cancel,    // the run ends before its first statement
    };

    virtual ~UpdateView() = default;

    // First thing of a run, before its opening log lines.
    virtual void runStarted(Run run) = 0;
    // A notice for the operator; returns once it has been read.
    virtual void notice(Notice notice) = 0;
    // The run's work is done and failedStatements of its statements failed:
    // the operator is told which, the completion notice or the failure
    // notice; returns once it has been read.
    virtual void workDone(Run run, int failedStatements) = 0;
    // The run has this many parts; progress(done) tells how far it got.
    virtual void progressTotal(int total) = 0;
    virtual void progress(int done) = 0;
    // The run's work is under way, or no longer.
    virtual void working(bool working) = 0;
    // Step 1..8 of the full run, before its log label.
    virtual void stepStarted(int step) = 0;
    // Step 1..8 has sent its last statement; failedStatements of them failed.
    // The window repaints and takes input here, as it does after each guest
    // group.
    virtual void stepEnded(int step, int failedStatements) = 0;
    // Step 7 has treated one more staying guest group.
    virtual void guestGroupDone() = 0;
    // Step 7 stopped before its end: the group query failed (group empty),
    // or the charge of that group gave no account number. reason is the
    // operator's Czech words for it. The run goes on to its end as a run with
    // a failed statement, and its final notice says where step 7 stopped.
    virtual void stayingGuestsStopped(const QString& group, const QString& reason) = 0;
    // Step 7 sent nothing: the server lacks procedures it calls, which
    // step 6 of the full run installs (step 7 alone before any full run).
    virtual void stayingGuestsNeedProcedures(const QStringList& missing) = 0;
    // The staying-guest option (StayingGuests::Option), asked once when step
    // 7 begins, so that a choice made during the earlier steps counts.
    virtual int stayingGuestOption() const = 0;
    // Before the run's first statement, others are attached to the database:
    // the hotel application left open somewhere, say. Asked again after
    // LookAgain, with the list read anew, while any are left.
    virtual OthersAttachedChoice othersAttached(const QList<OtherAttachment>& others) = 0;
    // Before the run's first statement: the database is attached, but the
    // server did not answer the look at its attachments (why: the engine's
    // message). Whether others are attached is not known, so the operator
    // decides; LookAgain puts the question to the server again.
    virtual OthersAttachedChoice othersNotLooked(const QString& why) = 0;
    // Before the run's first statement: the connection's user sees only its
    // own attachments, so whether others are attached cannot be told.
    // LookAgain would tell no more; it counts as GoOn.
    virtual OthersAttachedChoice othersUnseen(const QString& user) = 0;
    // True when nobody watches the run (automatic mode).
    virtual bool unattended() const = 0;
    // The run reached its end, or stopped because another run took the
    // database. A run left by an error has no end.
    virtual void runEnded(Run run, const Outcome& outcome) = 0;
};

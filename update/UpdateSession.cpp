#include "UpdateSession.h"

#include "FullUpdateRun.h"
#include "OtherAttachmentsCheck.h"
#include "RunInterrupt.h"
#include "RunLog.h"
#include "RunOutcome.h"
#include "Statement.h"
#include "StayingGuestStatements.h"
#include "StayingGuests.h"
#include "StockAndBanquetsUpdate.h"
#include "UpdateContext.h"
#include "UpdateView.h"

#include <QScopeGuard>

UpdateSession::UpdateSession(const ConnectionSettings& settings, const QString& connectionString,
                             const RunLog& log, RunInterrupt* interrupt)
    : log_(log), database_(settings, connectionString), hold_(database_),
      runner_(database_, log, &hold_),
      groups_(database_, StayingGuestStatements::groupQuery(), &hold_) {
    database_.setOnlyDialectOne(true);
    database_.setRunInterrupt(interrupt);
}

template <typename Work>
void UpdateSession::holdingTheDatabase(UpdateView& view, UpdateView::Run kind, Work&& work) {
    runner_.throwIfInterrupted();
    const auto end = qScopeGuard([this] { hold_.end(); });
    bool started = false;
    const FailureCount failures(runner_);
    try {
        hold_.begin();
        started = true;
        OtherAttachmentsCheck otherAttachments(database_, view);
        work(UpdateContext{runner_, log_, view, &otherAttachments});
    } catch (const RunCancelled& cancelled) {
        log_.write(cancelled.logLine());
        view.working(false);
        view.runEnded(kind, {UpdateView::Outcome::End::Cancelled, 0});
    } catch (const UpdateLockedElsewhere& held) {
        if (started) {
            // A run stopped part-way gives the operator the buttons back, to
            // run again once the other run is over, or to leave.
            view.working(false);
            view.runEnded(kind, {UpdateView::Outcome::End::HeldElsewhere, failures.sinceStart()});
        }
        log_.write(RunOutcome::heldLogLine(held.holder(), hold_.heldThisRun()));
        throw DatabaseHeldElsewhere(RunOutcome::heldMessage(held.holder(), hold_.heldThisRun()));
    }
}

bool UpdateSession::connect() {
    try {
        database_.open();
        return true;
    } catch (...) {
        return false;
    }
}

void UpdateSession::runFullUpdate(UpdateView& view) {
    holdingTheDatabase(view, UpdateView::Run::Full, [&](const UpdateContext& context) {
        FullUpdateRun(context, groups_).run();
    });
}

void UpdateSession::runStepSeven(UpdateView& view) {
    holdingTheDatabase(
        view, UpdateView::Run::StayingGuestsAlone,
        [&](const UpdateContext& context) { runStayingGuestsAlone(context, groups_); });
}

void UpdateSession::runStockUpdate(UpdateView& view) {
    holdingTheDatabase(view, UpdateView::Run::StockAndBanquets, [&](const UpdateContext& context) {
        StockAndBanquetsUpdate(context).run();
    });
}

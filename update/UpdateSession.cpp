#include "UpdateSession.h"

#include "FullUpdateRun.h"
#include "RunInterrupt.h"
#include "RunLog.h"
#include "RunOutcome.h"
#include "StayingGuests.h"
#include "StockAndBanquetsUpdate.h"
#include "UpdateContext.h"
#include "UpdateView.h"

#include <QScopeGuard>

UpdateSession::UpdateSession(const ConnectionSettings& settings, const QString& connectionString,
                             const RunLog& log)
    : log_(log), database_(settings, connectionString), hold_(database_),
      runner_(database_, log, &hold_),
      groups_(database_, QString::fromLatin1(StayingGuests::GroupQuerySql), &hold_) {
    database_.setOnlyDialectOne(true);
}

template <typename Run> void UpdateSession::holdingTheDatabase(UpdateView& view, Run&& run) {
    throwIfRunInterrupted();
    const auto end = qScopeGuard([this] { hold_.end(); });
    bool started = false;
    try {
        hold_.begin();
        started = true;
        run();
    } catch (const UpdateLockedElsewhere& held) {
        if (started) {
            // A run stopped part-way gives the operator the buttons back, to
            // run again once the other run is over, or to leave.
            view.setBusy(false);
            view.setButtonsEnabled(AllButtons, true);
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
    holdingTheDatabase(view, [&] {
        FullUpdateRun(UpdateContext{runner_, log_, view}, groups_).run();
    });
}

void UpdateSession::runStepSeven(UpdateView& view) {
    holdingTheDatabase(view, [&] {
        runStepSevenAlone(UpdateContext{runner_, log_, view}, groups_);
    });
}

void UpdateSession::runStockUpdate(UpdateView& view) {
    holdingTheDatabase(view, [&] {
        StockAndBanquetsUpdate(UpdateContext{runner_, log_, view}).run();
    });
}

#include "UpdateSession.h"

#include "EngineError.h"
#include "FieldText.h"
#include "FullUpdateRun.h"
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
                             const RunLog& log)
    : log_(log), database_(settings, connectionString), hold_(database_),
      runner_(database_, log, &hold_),
      groups_(database_, StayingGuestStatements::groupQuery(), &hold_) {
    database_.setOnlyDialectOne(true);
}

template <typename Work>
void UpdateSession::holdingTheDatabase(UpdateView& view, UpdateView::Run kind, Work&& work) {
    throwIfRunInterrupted();
    const auto end = qScopeGuard([this] { hold_.end(); });
    bool started = false;
    const FailureCount failures(runner_);
    try {
        hold_.begin();
        started = true;
        work();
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

std::optional<qint64> UpdateSession::attachmentId() {
    if (!database_.connected())
        return std::nullopt;
    try {
        return database_.forgetIfLost([&] {
            fb::Transaction transaction = database_.startReadTransaction();
            fb::Statement statement(database_.attachment(), transaction.get(),
                                    QStringLiteral("select CURRENT_CONNECTION from RDB$DATABASE"));
            return std::optional<qint64>(
                fetchRowsAsText(statement, 1).value(0).value(0).toLongLong());
        });
    } catch (const EngineError&) {
        return std::nullopt;
    }
}

void UpdateSession::runFullUpdate(UpdateView& view) {
    holdingTheDatabase(view, UpdateView::Run::Full, [&] {
        FullUpdateRun(UpdateContext{runner_, log_, view}, groups_).run();
    });
}

void UpdateSession::runStepSeven(UpdateView& view) {
    holdingTheDatabase(view, UpdateView::Run::StayingGuestsAlone, [&] {
        runStayingGuestsAlone(UpdateContext{runner_, log_, view}, groups_);
    });
}

void UpdateSession::runStockUpdate(UpdateView& view) {
    holdingTheDatabase(view, UpdateView::Run::StockAndBanquets, [&] {
        StockAndBanquetsUpdate(UpdateContext{runner_, log_, view}).run();
    });
}

#include "UpdateSession.h"

#include "FullUpdateRun.h"
#include "RunLog.h"
#include "StayingGuests.h"
#include "StockAndBanquetsUpdate.h"
#include "UpdateContext.h"

UpdateSession::UpdateSession(const ConnectionSettings& settings, const QString& connectionString,
                             const RunLog& log)
    : log_(log), database_(settings, connectionString), runner_(database_, log),
      groups_(database_, QString::fromLatin1(StayingGuests::GroupQuerySql)) {}

bool UpdateSession::connect() {
    try {
        database_.open();
        return true;
    } catch (...) {
        return false;
    }
}

void UpdateSession::runFullUpdate(UpdateView& view) {
    FullUpdateRun(UpdateContext{runner_, log_, view}, groups_).run();
}

void UpdateSession::runStepSeven(UpdateView& view) {
    runStepSevenAlone(UpdateContext{runner_, log_, view}, groups_);
}

void UpdateSession::runStockUpdate(UpdateView& view) {
    StockAndBanquetsUpdate(UpdateContext{runner_, log_, view}).run();
}

#include "StockAndBanquetsUpdate.h"

#include "RateUpdates.h"

QStringList StockAndBanquetsUpdate::statements() {
    QStringList all;
    for (const RateUpdate& update : stockRateUpdates())
        all << update.statement();
    return all;
}

void StockAndBanquetsUpdate::run() {
    UpdateView& view = context_.view;
    view.setButtonsEnabled(AllButtons, false);
    context_.writeLog(QStringLiteral("FBS Start"));
    view.setBusy(true);
    view.setProgressMaximum(12);

    const QStringList all = statements();
    for (int row = 0; row < all.size(); ++row) {
        context_.writeLog(QStringLiteral("FBS %1").arg(row));
        view.setProgressPosition(row);
        context_.runner.ExecSql(all[row]);
    }
    context_.writeLog(QStringLiteral("FBS 12"));
    view.setProgressPosition(12);

    view.showNotice(5);
    context_.writeLog(QStringLiteral("FBS Konec"));
    view.setBusy(false);
    view.setButtonsEnabled(AllButtons, true);
}

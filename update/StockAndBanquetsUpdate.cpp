/*
 * Sends the stock rate updates one after another through the runner. Each statement is announced
 * by a log line and a progress step first. At the end it reports the failures counted since the
 * run began.
 */
#include "update/StockAndBanquetsUpdate.h"

#include "update/RateUpdates.h"

using Run = UpdateView::Run;

QStringList StockAndBanquetsUpdate::statements() {
    QStringList all;
    for (const RateUpdate& update : stockRateUpdates())
        all << update.statement();
    return all;
}

void StockAndBanquetsUpdate::run() {
    UpdateView& view = context_.view;
    // The count is taken before any statement is sent, so sinceStart gives only this run's
    // failures.
    const FailureCount failures(context_.runner);
    view.runStarted(Run::StockAndBanquets);
    context_.writeLog(QStringLiteral("FBS Start"));
    context_.beforeFirstStatement();
    view.working(true);
    view.progressTotal(12);

    const QStringList all = statements();
    for (int row = 0; row < all.size(); ++row) {
        // The log lines count from 0, so twelve statements are announced as "FBS 0" to "FBS 11".
        // The closing "FBS 12" line marks the end.
        context_.writeLog(QStringLiteral("FBS %1").arg(row));
        view.progress(row);
        context_.runner.execute(all[row]);
    }
    context_.writeLog(QStringLiteral("FBS 12"));
    view.progress(12);

    view.workDone(Run::StockAndBanquets, failures.sinceStart());
    context_.writeLog(QStringLiteral("FBS Konec"));
    view.working(false);
    view.runEnded(Run::StockAndBanquets,
                  {UpdateView::Outcome::End::Completed, failures.sinceStart()});
}

#include "StockAndBanquetsUpdate.h"

using Button = UpdateView::Button;

namespace {

// Stock items point at a rate row. Where no row of the new rate exists the
// sub-select would be null and every item would lose its rate; the exists
// guard makes the statement change nothing then, decided by the server in
// the same statement.
QString stockItemStatement(int oldRate, int newRate) {
    return QStringLiteral(
               "update FBS_STOCK_ITM set ID_VAT = (select first 1 ID_VAT from FBS_VAT where "
               "VAT_RATE = "
               "%2) where ID_VAT in (select ID_VAT from FBS_VAT where VAT_RATE = %1) and exists "
               "(select 1 from FBS_VAT where VAT_RATE = %2)")
        .arg(oldRate)
        .arg(newRate);
}

QString documentStatement(const char* table, int oldRate, int newRate) {
    return QStringLiteral(
               "update %1 A set A.VAT = %3 where A.VAT is not null and A.VAT = %2 and (select "
               "B.STO_DATE "
               "from FBS_PROD_LISTS B where A.ID_VOUCHER = B.ID_VOUCHER) >= \"1.1.2013\"")
        .arg(QLatin1String(table))
        .arg(oldRate)
        .arg(newRate);
}

QString processStatement(const char* table, int oldRate, int newRate) {
    return QStringLiteral("update %1 A set A.VAT = %3 where A.VAT is not null and A.VAT = %2 and "
                          "(select PROC_TYPE "
                          "from FBS_PROD_PROCS B where A.ID_PRODUCTION_PROC = "
                          "B.ID_PRODUCTION_PROC) in (20,21)")
        .arg(QLatin1String(table))
        .arg(oldRate)
        .arg(newRate);
}

} // namespace

QStringList StockAndBanquetsUpdate::statements() {
    return {
        stockItemStatement(14, 15),
        stockItemStatement(20, 21),
        documentStatement("FBS_PROD_LIST_ITM", 14, 15),
        documentStatement("FBS_PROD_LIST_ITM", 20, 21),
        documentStatement("FBS_PROD_LIST_ITM_R", 14, 15),
        documentStatement("FBS_PROD_LIST_ITM_R", 20, 21),
        documentStatement("FBS_PROD_LISTS_R", 14, 15),
        documentStatement("FBS_PROD_LISTS_R", 20, 21),
        processStatement("FBS_PROD_PROCS_R", 14, 15),
        processStatement("FBS_PROD_PROCS_R", 20, 21),
        processStatement("FBS_PROD_ITEMS_R", 14, 15),
        processStatement("FBS_PROD_ITEMS_R", 20, 21),
    };
}

void StockAndBanquetsUpdate::run() {
    UpdateView& view = context_.view;
    view.setButtonEnabled(Button::Main, false);
    view.setButtonEnabled(Button::StepSeven, false);
    view.setButtonEnabled(Button::Close, false);
    view.setButtonEnabled(Button::Stock, false);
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
    view.setButtonEnabled(Button::Main, true);
    view.setButtonEnabled(Button::StepSeven, true);
    view.setButtonEnabled(Button::Close, true);
    view.setButtonEnabled(Button::Stock, true);
}

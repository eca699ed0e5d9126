#pragma once

#include "update/UpdateContext.h"

#include <QString>
#include <QStringList>

// Its name as the operator sees it on the window's button, and as the check
// program names the step still to do.
inline const QString StockUpdateCaption =
    QStringLiteral("Aktualizace DPH u skladových položek a rautů po 1.1.2013");

// The third button: VAT of stock items, and of production and banquet
// documents dated 1.1.2013 or later, from 14/20 to 15/21. Twelve statements,
// each announced in the log; no messages are processed in between.
class StockAndBanquetsUpdate {
  public:
    explicit StockAndBanquetsUpdate(const UpdateContext& context) : context_(context) {}
    void run();

    // The statements in the order they are sent.
    static QStringList statements();

  private:
    const UpdateContext& context_;
};

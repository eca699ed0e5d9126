#pragma once

#include "UpdateContext.h"

#include <QStringList>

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

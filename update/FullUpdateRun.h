#pragma once

#include "UpdateContext.h"

class QueryCursor;

// The main button's run: steps 1 to 8 that move the database to the 2013 VAT
// rates. A statement the server refuses is logged and the run goes on; only
// an error from step 7 (the group query, a result that is no number) leaves
// it, with the window left as it stood.
class FullUpdateRun {
  public:
    FullUpdateRun(const UpdateContext& context, QueryCursor& groups);
    void run();

  private:
    void start();
    // Steps 1, 3, 4 and 5: the step's rate updates.
    void updateRates(int step);
    // Step 2: the stock module's rate rows 15 and 21, each where it is missing.
    void addMissingStockRates();
    void step6();
    void step7();
    void step8();
    void finish();
    // After each step: green caption, one round of messages, progress.
    void stepDone(int step);

    const UpdateContext& context_;
    QueryCursor& groups_;
};

#pragma once

#include "update/UpdateContext.h"

class QueryCursor;
struct StepRateUpdate;

// The main button's run: steps 1 to 8 that move the database to the 2013 VAT
// rates. A statement the server refuses is logged and the run goes on; only
// an error from step 7 (the group query, a result that is no number) leaves
// it, with the view told nothing more.
class FullUpdateRun {
  public:
    FullUpdateRun(const UpdateContext& context, QueryCursor& groups);
    void run();

  private:
    void start();
    // Tells the view of the step around its work, then its progress.
    template <typename Work> void runStep(int step, Work&& work);
    // Steps 1, 3, 4 and 5: the step's rate updates.
    void updateRates(int step);
    // Step 5's statements: as they always were, or leaving out the rows of
    // the stays that step 7 has split, with a line that says so.
    void sendSparingSplitStays(const StepRateUpdate& rateUpdate);
    // Step 2: the stock module's rate rows 15 and 21, each where it is missing.
    void addMissingStockRates();
    // Step 6: the server scripts in install order, then the application role's grant.
    void installServerScripts();
    bool refusesSuspendWithoutReturns();
    // Step 7: the groups staying over New Year, by the staying-guest option.
    void treatStayingGuests();
    // Step 8: deposits between the years; it sends nothing.
    void depositsBetweenYears();
    void finish(int failedStatements);

    const UpdateContext& context_;
    QueryCursor& groups_;
};

#pragma once

#include "update/UpdateContext.h"

#include <cstdint>

class QueryCursor;

// Step 7: the reservation groups staying over the night of 31.12.2012 are
// left alone, split at 31.12.2012, split and closed, or closed whole with the
// tax point 31.12.2012, as the staying-guest option says. The group query
// (StayingGuestStatements::groupQuery) is walked on its own cursor while the
// runner sends each group's statements. An error that leaves the loop leaves
// the query open on the failing group, so that the next start resumes there.
class StayingGuests {
  public:
    enum Option { Nothing = 0, Split = 1, SplitAndClose = 2, CloseWhole = 3 };

    StayingGuests(const UpdateContext& context, QueryCursor& groups);

    // Asks the view for the option once and treats every group by it.
    void process();
    // The cash desk a client's stay is charged on: the client's own, else the
    // lowest reception desk, else the lowest positive one, else 1. A group's
    // number is the client number of the group's client.
    std::int32_t findCashDesk(std::int32_t clientNumber);

  private:
    void splitEach();
    void chargeAndCloseEach(bool split, const QString& limit);

    const UpdateContext& context_;
    QueryCursor& groups_;
};

// The step-7-only button: the step with its own start and end lines, the busy
// indicator and the completion notice. It disables no button.
void runStayingGuestsAlone(const UpdateContext& context, QueryCursor& groups);

#pragma once

#include "UpdateContext.h"

#include <cstdint>

class QueryCursor;

// Step 7: the reservation groups staying over the night of 31.12.2012 are
// left alone, split at 31.12.2012, split and closed, or closed whole with the
// tax point 31.12.2012, as the option group says. The group query is walked
// on its own cursor while the runner sends each group's statements. An error
// that leaves the loop leaves the query open on the failing group, so that
// the next start resumes there.
class StayingGuests {
  public:
    enum Option { Nothing = 0, Split = 1, SplitAndClose = 2, CloseWhole = 3 };

    // The groups with a stay across the night of 31.12.2012 that is not yet
    // charged; one row per group number.
    static const char* const GroupQuerySql;
    // How many groups the group query finds now.
    static QString groupCountSql();

    StayingGuests(const UpdateContext& context, QueryCursor& groups);

    // Reads the option once and treats every group by it.
    void process();
    // The cash desk a group's stay is charged on: the client's own, else the
    // lowest reception desk, else the lowest positive one, else 1.
    std::int32_t findCashDesk(std::int32_t client);

    static QString splitStatement(const QString& group);
    static QString chargeStatement(const QString& group, const QString& limit,
                                   std::int32_t cashDesk);
    static QString closeStatement(std::int32_t account);

  private:
    void splitEach();
    void chargeAndCloseEach(bool split, const QString& limit);

    const UpdateContext& context_;
    QueryCursor& groups_;
};

// The step-7-only button: the step with its own start and end lines, the busy
// indicator and the completion notice. It disables no button.
void runStepSevenAlone(const UpdateContext& context, QueryCursor& groups);

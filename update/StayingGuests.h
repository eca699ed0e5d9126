#pragma once

#include "update/UpdateContext.h"

#include <cstdint>

class QueryCursor;
class ReadOnlyQueries;

// Step 7: the reservation groups staying over the night of 31.12.2012 are
// left alone, split at 31.12.2012, split and closed, or closed whole with the
// tax point 31.12.2012, as the staying-guest option says. The group query
// (StayingGuestStatements::groupQuery) is walked on its own cursor while the
// runner sends each group's statements. A group query the engine refuses, or
// a charge that gives no account number, stops the step there: one log line
// and one failed statement, the view told where (stayingGuestsStopped), and
// the run goes on to its end as any run with a failed statement. The query is
// closed, so that the next start selects the groups afresh.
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

    // The groups staying over the night whose rows step 5 has still to move
    // (its own conditions): options c and d leave them for a later run.
    static QString groupsStepFiveHasToMoveQuery();
    // The groups with a split first part that the charge up to 31.12.2012
    // has not charged: option c charges and closes them without a split.
    static QString unchargedFirstPartsQuery();

  private:
    // Whether the procedures the option calls are on the server. When they
    // are not (step 7 alone before any full run, or a full run whose step 6
    // failed) nothing is sent: one log line and one failed statement, and
    // the view is told what is missing. True when it cannot be told.
    bool proceduresInPlace(int option);
    void splitEach();
    void chargeAndCloseEach(bool split, const QString& limit);
    // One group: its line (groupLine), the split (split), the cash desk, the
    // charge up to limit and the close. False when the step stopped there.
    bool chargeAndClose(const QString& group, bool split, const QString& limit,
                        bool groupLine = true);
    // Walks the group query with walk; an engine error of the query stops
    // the step as the class comment says.
    template <typename Walk> void walkingTheGroups(Walk&& walk);
    // The step stops at group: logLine is the log's words, reason the view's.
    void stop(const QString& group, const QString& logLine, const QString& reason,
              bool alreadyCounted);

    const UpdateContext& context_;
    QueryCursor& groups_;
};

// The procedures of step 6 that step 7 with the option calls (directly, or
// through the procedure it calls) and that the database lacks, in the order
// step 6 installs them. Throws EngineError when they cannot be read.
QStringList missingStepSevenProcedures(ReadOnlyQueries& queries, int option);

// The step-7-only button: the step with its own start and end lines, the busy
// indicator and the completion notice. It disables no button.
void runStayingGuestsAlone(const UpdateContext& context, QueryCursor& groups);

#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class Database;
struct RateUpdate;

// The first parts of the stays that step 7 split at 31.12.2012, as the hotel's
// own reservation tables show them: a reservation that departs on 31.12.2012
// beside a reservation of the same group that arrives on that day. The split
// sets every detail row of such a first part back to the 2012 rate, and keeps
// the rows that reach into 2013 with their full period; step 5 would catch
// those rows again on any later run. A later run leaves them out; a run on a
// database that step 7 has not split sends step 5 as it always was.
//
// The hotel's data decide, not the tool's record of runs, which any user of
// the update may write: a forged or missing record can never make a run skip
// rows it would otherwise change.
namespace SplitStays {

// A condition on a row of rec_mm_rezdet (named as in the statement): it
// belongs to a split stay's first part.
QString firstPartCondition();
// A condition on a row of rec_mm_rezdet: it is a split stay's second-part
// copy of a row that is charged in the first part (MarkovanoDo set) with the
// same period, service and rate. Step 5 never moves a charged row, so the
// copy of one keeps the rate the split gave it; a copy carries no
// MarkovanoDo of its own, and step 5 would otherwise catch it on a later run.
// (A copy of an uncharged row is moved, as step 5 moved its source before
// the split on a clean run; step 7 with option c or d does not charge a
// group whose rows step 5 has still to move, see StayingGuests.)
QString chargedSourceCopyCondition();
// The conditions on a row of rec_mm_rezdet that the rate update leaves
// out on a later run: first parts for the 14 % update, charged rows' copies
// for both.
QStringList sparedConditions(const RateUpdate& update);
// The rate update's statement, leaving out the rows of the conditions.
QString sparing(const RateUpdate& update, const QStringList& conditions);
// The rate update's statement, leaving out the rows of split first parts.
QString sparingFirstParts(const RateUpdate& update);
// Whether any stay of the hotel is split at 31.12.2012: asked of the
// reservations alone, before any count of detail rows. Nothing when it
// cannot be told. Read as firstPartRowsCaught reads.
std::optional<bool> anyStaySplit(Database& database);
// How many rows of the condition the rate update would change, read in a
// read-only transaction of its own on the run's connection (attaching it when
// needed); nothing when it cannot be told (no connection, or refused).
std::optional<std::int64_t> rowsCaught(Database& database, const RateUpdate& update,
                                       const QString& condition);
// rowsCaught for the rows of split first parts.
std::optional<std::int64_t> firstPartRowsCaught(Database& database, const RateUpdate& update);

} // namespace SplitStays

#include "update/SplitStays.h"

#include "db/Database.h"
#include "db/ReadOnlyQueries.h"
#include "update/RateUpdates.h"

#include <stdexcept>

namespace SplitStays {

QString firstPartCondition() {
    // The split's second part copies the group number and arrives on the
    // split date; the first part keeps its number and departs on it.
    return QStringLiteral(
        "exists (select 1 from REC_MM_REZERVACE P where P.CisloRezervace = "
        "rec_mm_rezdet.CisloRezervace and P.DatumOdjezd = \"31.12.2012\" and exists (select 1 "
        "from REC_MM_REZERVACE D where D.CisloSkupiny = P.CisloSkupiny and D.DatumPrijezd = "
        "\"31.12.2012\" and D.CisloRezervace <> P.CisloRezervace))");
}

QString sparingFirstParts(const RateUpdate& update) {
    return update.statement() + QStringLiteral(" and not ") + firstPartCondition();
}

std::optional<std::int64_t> firstPartRowsCaught(Database& database, const RateUpdate& update) {
    try {
        // A connection lost before this step is made again here, as the
        // statement after it would: a read changes nothing, and whether the
        // statement may go out is still the hold's to decide.
        return database.withAttachment([&] {
            ReadOnlyQueries queries(database);
            return queries.number(update.countStatement(firstPartCondition()));
        });
    } catch (const std::runtime_error&) {
        // Refused, or the connection lost (EngineError), or no number.
        return std::nullopt;
    }
}

} // namespace SplitStays

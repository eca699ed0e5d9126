#include "update/SplitStays.h"

#include "db/Database.h"
#include "db/ReadOnlyQueries.h"
#include "update/RateUpdates.h"

#include <stdexcept>
#include <utility>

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

QString chargedSourceCopyCondition() {
    // The copy keeps its source's period, service and rate, and belongs to
    // the second part: the reservation of the group that arrives on the
    // split date beside the first part that departs on it.
    return QStringLiteral(
        "exists (select 1 from REC_MM_REZERVACE S where S.CisloRezervace = "
        "rec_mm_rezdet.CisloRezervace and S.DatumPrijezd = \"31.12.2012\" and "
        "rec_mm_rezdet.DatumOD < \"31.12.2012\" and exists (select 1 from REC_MM_REZERVACE P "
        "join REC_MM_REZDET Z on Z.CisloRezervace = P.CisloRezervace where P.CisloSkupiny = "
        "S.CisloSkupiny and P.DatumOdjezd = \"31.12.2012\" and P.CisloRezervace <> "
        "S.CisloRezervace and Z.MarkovanoDo is not null and Z.DatumOD = rec_mm_rezdet.DatumOD "
        "and Z.DatumDO = rec_mm_rezdet.DatumDO and Z.CisloSluzby = rec_mm_rezdet.CisloSluzby and "
        "Z.DPH = rec_mm_rezdet.DPH))");
}

QStringList sparedConditions(const RateUpdate& update) {
    if (update.table != QLatin1String("rec_mm_rezdet"))
        return {};
    QStringList conditions;
    // The split sets the first part's rows back from 15 to 14 only.
    if (update.oldRate == 14)
        conditions << firstPartCondition();
    conditions << chargedSourceCopyCondition();
    return conditions;
}

QString sparing(const RateUpdate& update, const QStringList& conditions) {
    QString statement = update.statement();
    for (const QString& condition : conditions)
        statement += QStringLiteral(" and not ") + condition;
    return statement;
}

QString sparingFirstParts(const RateUpdate& update) {
    return sparing(update, {firstPartCondition()});
}

namespace {

template <typename Read> auto reading(Database& database, Read&& read) {
    using Value = decltype(read(std::declval<ReadOnlyQueries&>()));
    try {
        // A connection lost before this step is made again here, as the
        // statement after it would: a read changes nothing, and whether the
        // statement may go out is still the hold's to decide.
        return std::optional<Value>(database.withAttachment([&] {
            ReadOnlyQueries queries(database);
            return read(queries);
        }));
    } catch (const std::runtime_error&) {
        // Refused, or the connection lost (EngineError), or no number.
        return std::optional<Value>();
    }
}

} // namespace

std::optional<bool> anyStaySplit(Database& database) {
    return reading(database, [](ReadOnlyQueries& queries) {
        return queries.number(QStringLiteral(
                   "select count(*) from RDB$DATABASE where exists (select 1 from "
                   "REC_MM_REZERVACE P where P.DatumOdjezd = \"31.12.2012\" and exists (select 1 "
                   "from REC_MM_REZERVACE D where D.CisloSkupiny = P.CisloSkupiny and "
                   "D.DatumPrijezd = \"31.12.2012\" and D.CisloRezervace <> P.CisloRezervace))")) >
               0;
    });
}

std::optional<std::int64_t> rowsCaught(Database& database, const RateUpdate& update,
                                       const QString& condition) {
    return reading(database, [&](ReadOnlyQueries& queries) {
        return queries.number(update.countStatement(condition));
    });
}

std::optional<std::int64_t> firstPartRowsCaught(Database& database, const RateUpdate& update) {
    return rowsCaught(database, update, firstPartCondition());
}

} // namespace SplitStays

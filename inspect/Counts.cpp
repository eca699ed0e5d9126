#include "inspect/Counts.h"

#include "db/EngineError.h"
#include "db/ReadOnlyQueries.h"

Count tryCount(ReadOnlyQueries& queries, const QString& sql, Findings& findings,
               const QString& what) {
    try {
        return queries.number(sql);
    } catch (const EngineError& error) {
        findings << Finding{QStringLiteral("count"),
                            what.isEmpty() ? error.message()
                                           : what + QStringLiteral(": ") + error.message()};
        return std::nullopt;
    }
}

Count countVatRate(ReadOnlyQueries& queries, int rate, Findings& findings, const QString& what) {
    return tryCount(queries,
                    QStringLiteral("select count(*) from FBS_VAT where VAT_RATE = %1").arg(rate),
                    findings, what);
}

void addCount(Count& total, const Count& part) {
    if (!part)
        total = std::nullopt;
    else if (total)
        *total += *part;
}

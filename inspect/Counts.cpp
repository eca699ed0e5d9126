/*
 * Counts rows through ReadOnlyQueries without letting a refused query stop the caller: a count the
 * server rejects becomes an empty Count plus a Czech "count" finding carrying Firebird's message,
 * and addCount keeps a sum empty once any part of it was.
 */
#include "inspect/Counts.h"

#include "db/EngineError.h"
#include "db/ReadOnlyQueries.h"
#include "text/OneLine.h"

Count tryCount(ReadOnlyQueries& queries, const QString& sql, Findings& findings,
               const QString& what) {
    try {
        return queries.number(sql);
    } catch (const EngineError& error) {
        // Firebird's reason is English: a Czech sentence says first what
        // happened and where to look next.
        findings << Finding{QStringLiteral("count"),
                            (what.isEmpty() ? QString() : what + QStringLiteral(": ")) +
                                QStringLiteral("počet řádků nelze zjistit, server dotaz odmítl "
                                               "(nejčastěji chybí tabulka, sloupec nebo právo: "
                                               "viz nálezy missing a rights). Firebird: ") +
                                oneLine(error.message(), 1000)};
        return std::nullopt;
    }
}

Count countVatRate(ReadOnlyQueries& queries, int rate, Findings& findings, const QString& what) {
    return tryCount(queries,
                    QStringLiteral("select count(*) from FBS_VAT where VAT_RATE = %1").arg(rate),
                    findings, what);
}

// Example: total 5 and part 3 give 8. An empty part empties the total, and an empty total is never
// added to, so later parts cannot refill it.
void addCount(Count& total, const Count& part) {
    if (!part)
        total = std::nullopt;
    else if (total)
        *total += *part;
}

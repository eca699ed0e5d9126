/*
 * Looks for what stops the update although every object and right is present. MON$DATABASE is read
 * once for the read-only flag, the shutdown mode and the server's file name, which go into the
 * gfix commands of the findings; FBS_VAT is then counted for an empty rate table.
 */
#include "inspect/DatabaseState.h"

#include "db/EngineError.h"
#include "db/ReadOnlyQueries.h"

#include <QStringList>

namespace {

// The shutdown modes of MON$DATABASE.MON$SHUTDOWN_MODE, by the keywords
// that gfix -shut and -online take.
QString shutdownModeName(int mode) {
    // Mode 0 never gets here, as the caller skips it; any value other than 1 or 2 is named full.
    switch (mode) {
    case 1:
        return QStringLiteral("multi");
    case 2:
        return QStringLiteral("single");
    default:
        return QStringLiteral("full");
    }
}

} // namespace

Findings databaseStateFindings(ReadOnlyQueries& queries) {
    Findings findings;
    const QList<QStringList> state =
        queries.rows(QStringLiteral("select MON$READ_ONLY, MON$SHUTDOWN_MODE, "
                                    "trim(MON$DATABASE_NAME) from MON$DATABASE"));
    // When the monitoring row is missing or short, neither a read_only nor a shutdown finding is
    // made.
    if (!state.isEmpty() && state.first().size() == 3) {
        const QString databaseFile = state.first().at(2);
        if (state.first().at(0).toInt() != 0)
            findings << Finding{QStringLiteral("read_only"),
                                QStringLiteral("Databáze je jen pro čtení; aktualizace do ní "
                                               "nic nezapíše"),
                                QStringLiteral("gfix -mode read_write %1").arg(databaseFile)};
        if (const int mode = state.first().at(1).toInt(); mode != 0)
            findings << Finding{QStringLiteral("shutdown"),
                                QStringLiteral("Databáze je vypnutá (shutdown %1); pracovat s "
                                               "ní smí jen vlastník nebo SYSDBA")
                                    .arg(shutdownModeName(mode)),
                                QStringLiteral("gfix -online %1").arg(databaseFile)};
    }
    // Only when the table can be read: a missing one is a missing object,
    // one the user may not read a missing right.
    std::int64_t rates = -1;
    // A refused count keeps -1, so only a table that can be read and has no rows gives the rates
    // finding.
    try {
        rates = queries.number(QStringLiteral("select count(*) from FBS_VAT"));
    } catch (const EngineError&) {
    }
    if (rates == 0)
        findings << Finding{QStringLiteral("rates"),
                            QStringLiteral("Tabulka sazeb FBS_VAT je prázdná; příkazy "
                                           "aktualizace z ní berou sazby"),
                            QStringLiteral("obnovte FBS_VAT ze zálohy (vlhdph2013-check restore)")};
    return findings;
}

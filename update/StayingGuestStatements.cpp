/*
 * Builds, as plain text, the SQL that step 7 sends and the check program counts. The caller's
 * values are pasted straight into the statement text. The group number and the account number go
 * in unquoted. The limit goes in between double quotes.
 */
#include "update/StayingGuestStatements.h"

namespace StayingGuestStatements {

// The join gives one row per detail row, and distinct folds them to one row per group. A group is
// found when any reservation of it has a detail row with no MarkovanoDo.
QString groupQuery() {
    return QStringLiteral(
        "select distinct CisloSkupiny from rec_mm_rezervace, rec_mm_rezdet where "
        "rec_mm_rezervace.datumprijezd < '31.12.2012' and rec_mm_rezervace.datumodjezd > "
        "'31.12.2012' and Status <> 8 and rec_mm_rezdet.cislorezervace = "
        "rec_mm_rezervace.CisloRezervace and MarkovanoDo is null");
}

// Wrapping the query as a derived table makes count(*) count groups, not detail rows. For example,
// groups 5 and 7 with three rows each give 2.
QString groupCountQuery() {
    return QStringLiteral("select count(*) from (") + groupQuery() + QLatin1Char(')');
}

QString split(const QString& group) {
    return QStringLiteral("execute procedure REC_DPH_DeleniPobytu(") + group +
           QStringLiteral(",\"31.12.2012\")");
}

// For example, charge("12", "L", 3) gives: select * from Rec_MM_MarkujUbytovaniKlienta(12, "L", 3,
// "Internal").
QString charge(const QString& group, const QString& limit, std::int32_t cashDesk) {
    return QStringLiteral("select * from Rec_MM_MarkujUbytovaniKlienta(") + group +
           QStringLiteral(", \"") + limit + QStringLiteral("\", ") + QString::number(cashDesk) +
           QStringLiteral(", \"Internal\")");
}

QString close(std::int32_t account) {
    return QStringLiteral("select * from REC_DPH_UzavreniUctu(") + QString::number(account) +
           QStringLiteral(", \"31.12.2012\")");
}

QString clientCashDesk(std::int32_t client) {
    return QStringLiteral("select CisloPokladny from REC_MM_KLIENT where CisloKlienta = ") +
           QString::number(client);
}

QString lowestReceptionCashDesk() {
    return QStringLiteral("select Min(REC_NUM) from VLH_BU where BU_TYPE = \"R\"");
}

QString lowestCashDesk() {
    return QStringLiteral("select Min(REC_NUM) from VLH_BU where REC_NUM > 0");
}

} // namespace StayingGuestStatements

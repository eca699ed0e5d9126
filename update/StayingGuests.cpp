#include "StayingGuests.h"

#include "IntegerText.h"
#include "QueryCursor.h"

namespace {

const QString GroupColumn = QStringLiteral("CisloSkupiny");
const QString Continuation = QStringLiteral("               | ");

} // namespace

const char* const StayingGuests::GroupQuerySql =
    "select distinct CisloSkupiny from rec_mm_rezervace, rec_mm_rezdet where "
    "rec_mm_rezervace.datumprijezd < '31.12.2012' and rec_mm_rezervace.datumodjezd > '31.12.2012' "
    "and Status <> 8 and rec_mm_rezdet.cislorezervace = rec_mm_rezervace.CisloRezervace and "
    "MarkovanoDo is null";

QString StayingGuests::groupCountSql() {
    return QStringLiteral("select count(*) from (") + QLatin1String(GroupQuerySql) +
           QLatin1Char(')');
}

StayingGuests::StayingGuests(const UpdateContext& context, QueryCursor& groups)
    : context_(context), groups_(groups) {}

QString StayingGuests::splitStatement(const QString& group) {
    return QStringLiteral("execute procedure REC_DPH_DeleniPobytu(") + group +
           QStringLiteral(",\"31.12.2012\")");
}

QString StayingGuests::chargeStatement(const QString& group, const QString& limit,
                                       std::int32_t cashDesk) {
    return QStringLiteral("select * from Rec_MM_MarkujUbytovaniKlienta(") + group +
           QStringLiteral(", \"") + limit + QStringLiteral("\", ") + QString::number(cashDesk) +
           QStringLiteral(", \"Internal\")");
}

QString StayingGuests::closeStatement(std::int32_t account) {
    return QStringLiteral("select * from REC_DPH_UzavreniUctu(") + QString::number(account) +
           QStringLiteral(", \"31.12.2012\")");
}

void StayingGuests::process() {
    switch (context_.view.stayingGuestOption()) {
    case Nothing:
        context_.writeLog(QStringLiteral("     volba a   | "));
        return;
    case Split:
        context_.writeLog(QStringLiteral("     volba b   | "));
        splitEach();
        return;
    case SplitAndClose:
        context_.writeLog(QStringLiteral("     volba c   | "));
        chargeAndCloseEach(true, QStringLiteral("31.12.2012"));
        return;
    case CloseWhole:
        context_.writeLog(QStringLiteral("     volba d   | "));
        chargeAndCloseEach(false, QStringLiteral("1.1.3000"));
        return;
    default:
        return;
    }
}

void StayingGuests::splitEach() {
    groups_.open();
    while (!groups_.eof()) {
        context_.runner.ExecSql(splitStatement(groups_.fieldByName(GroupColumn)));
        groups_.next();
        context_.view.processPendingEvents();
    }
    groups_.close();
}

void StayingGuests::chargeAndCloseEach(bool split, const QString& limit) {
    groups_.open();
    while (!groups_.eof()) {
        const QString group = groups_.fieldByName(GroupColumn);
        // A null group number reads as 0, as a number column's value does.
        const std::int32_t client = group.isEmpty() ? 0 : parseInt32(group).value_or(0);
        context_.writeLog(Continuation + group);
        if (split)
            context_.runner.ExecSql(splitStatement(group));
        const std::int32_t cashDesk = findCashDesk(client);
        const std::int32_t account =
            toInt32(context_.runner.SelectValue(chargeStatement(group, limit, cashDesk)));
        context_.writeLog(Continuation + QStringLiteral("Namarkovani UB na ucet ") +
                          QString::number(account));
        const QString newAccount = context_.runner.SelectValue(closeStatement(account));
        context_.writeLog(Continuation + QStringLiteral("Uzavreni uctu, novy ucet ") + newAccount);
        groups_.next();
        context_.view.processPendingEvents();
    }
    groups_.close();
}

std::int32_t StayingGuests::findCashDesk(std::int32_t client) {
    // Only an empty answer moves on; "~FAIL~" ends the chain and gives 1.
    QString value = context_.runner.SelectValue(
        QStringLiteral("select CisloPokladny from REC_MM_KLIENT where CisloKlienta = ") +
        QString::number(client));
    if (value.isEmpty())
        value = context_.runner.SelectValue(
            QStringLiteral("select Min(REC_NUM) from VLH_BU where BU_TYPE = \"R\""));
    if (value.isEmpty())
        value = context_.runner.SelectValue(
            QStringLiteral("select Min(REC_NUM) from VLH_BU where REC_NUM > 0"));
    return parseInt32(value).value_or(1);
}

void runStepSevenAlone(const UpdateContext& context, QueryCursor& groups) {
    context.writeLog(QStringLiteral("START KROK 7   | "));
    context.view.setBusy(true);
    StayingGuests(context, groups).process();
    context.view.setBusy(false);
    context.view.showNotice(3);
    context.writeLog(QStringLiteral("END KROK 7     | "));
}

#include "update/StayingGuests.h"

#include "db/QueryCursor.h"
#include "update/IntegerText.h"
#include "update/StayingGuestStatements.h"

namespace Sql = StayingGuestStatements;

namespace {

const QString Continuation = QStringLiteral("               | ");

// What a value that the engine refused to give stands for where step 7 shows
// it: in the new account's log line, and in the conversion error of an
// account number that never came.
QString shownValue(const std::optional<QString>& value) {
    return value.value_or(QStringLiteral("~FAIL~"));
}

} // namespace

StayingGuests::StayingGuests(const UpdateContext& context, QueryCursor& groups)
    : context_(context), groups_(groups) {}

void StayingGuests::process() {
    switch (context_.view.stayingGuestOption()) {
    case Nothing:
        context_.writeLog(QStringLiteral("     volba a   | "));
        return;
    case Split:
        context_.writeLog(QStringLiteral("     volba b   | "));
        context_.beforeFirstStatement();
        splitEach();
        return;
    case SplitAndClose:
        context_.writeLog(QStringLiteral("     volba c   | "));
        context_.beforeFirstStatement();
        chargeAndCloseEach(true, QStringLiteral("31.12.2012"));
        return;
    case CloseWhole:
        context_.writeLog(QStringLiteral("     volba d   | "));
        context_.beforeFirstStatement();
        chargeAndCloseEach(false, QStringLiteral("1.1.3000"));
        return;
    default:
        return;
    }
}

void StayingGuests::splitEach() {
    const QString groupColumn = QLatin1String(Sql::GroupColumn);
    groups_.open();
    while (!groups_.eof()) {
        context_.runner.execute(Sql::split(groups_.fieldByName(groupColumn)));
        groups_.next();
        context_.view.guestGroupDone();
    }
    groups_.close();
}

void StayingGuests::chargeAndCloseEach(bool split, const QString& limit) {
    const QString groupColumn = QLatin1String(Sql::GroupColumn);
    groups_.open();
    while (!groups_.eof()) {
        const QString group = groups_.fieldByName(groupColumn);
        // A null group number reads as 0, as a number column's value does.
        const std::int32_t groupNumber = group.isEmpty() ? 0 : parseInt32(group).value_or(0);
        context_.writeLog(Continuation + group);
        if (split)
            context_.runner.execute(Sql::split(group));
        const std::int32_t cashDesk = findCashDesk(groupNumber);
        const std::int32_t account =
            toInt32(shownValue(context_.runner.selectValue(Sql::charge(group, limit, cashDesk))));
        context_.writeLog(Continuation + QStringLiteral("Namarkovani UB na ucet ") +
                          QString::number(account));
        const std::optional<QString> newAccount = context_.runner.selectValue(Sql::close(account));
        context_.writeLog(Continuation + QStringLiteral("Uzavreni uctu, novy ucet ") +
                          shownValue(newAccount));
        groups_.next();
        context_.view.guestGroupDone();
    }
    groups_.close();
}

std::int32_t StayingGuests::findCashDesk(std::int32_t clientNumber) {
    // Only an empty answer moves on; a refused query ends the chain and gives 1.
    std::optional<QString> value = context_.runner.selectValue(Sql::clientCashDesk(clientNumber));
    if (value && value->isEmpty())
        value = context_.runner.selectValue(Sql::lowestReceptionCashDesk());
    if (value && value->isEmpty())
        value = context_.runner.selectValue(Sql::lowestCashDesk());
    return value ? parseInt32(*value).value_or(1) : 1;
}

void runStayingGuestsAlone(const UpdateContext& context, QueryCursor& groups) {
    const FailureCount failures(context.runner);
    context.view.runStarted(UpdateView::Run::StayingGuestsAlone);
    context.writeLog(QStringLiteral("START KROK 7   | "));
    context.view.working(true);
    StayingGuests(context, groups).process();
    context.view.working(false);
    context.view.workDone(UpdateView::Run::StayingGuestsAlone, failures.sinceStart());
    context.writeLog(QStringLiteral("END KROK 7     | "));
    context.view.runEnded(UpdateView::Run::StayingGuestsAlone,
                          {UpdateView::Outcome::End::Completed, failures.sinceStart()});
}

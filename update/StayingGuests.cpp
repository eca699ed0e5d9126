#include "update/StayingGuests.h"

#include "db/Database.h"
#include "db/EngineError.h"
#include "db/QueryCursor.h"
#include "db/ReadOnlyQueries.h"
#include "sql/ServerScripts.h"
#include "text/OneLine.h"
#include "update/IntegerText.h"
#include "update/StayingGuestStatements.h"

namespace Sql = StayingGuestStatements;

namespace {

const QString Continuation = QStringLiteral("               | ");
const QString StepLabel = QStringLiteral("KROK 7         | ");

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
        if (!proceduresInPlace(Split))
            return;
        context_.beforeFirstStatement();
        walkingTheGroups([this] { splitEach(); });
        return;
    case SplitAndClose:
        context_.writeLog(QStringLiteral("     volba c   | "));
        if (!proceduresInPlace(SplitAndClose))
            return;
        context_.beforeFirstStatement();
        walkingTheGroups([this] { chargeAndCloseEach(true, QStringLiteral("31.12.2012")); });
        return;
    case CloseWhole:
        context_.writeLog(QStringLiteral("     volba d   | "));
        if (!proceduresInPlace(CloseWhole))
            return;
        context_.beforeFirstStatement();
        walkingTheGroups([this] { chargeAndCloseEach(false, QStringLiteral("1.1.3000")); });
        return;
    default:
        return;
    }
}

QStringList missingStepSevenProcedures(ReadOnlyQueries& queries, int option) {
    QList<ServerScript> needed;
    if (option == StayingGuests::Split || option == StayingGuests::SplitAndClose)
        needed << ServerScript::DeleniPobytu;
    // The close calls the cash-journal insert.
    if (option == StayingGuests::SplitAndClose || option == StayingGuests::CloseWhole)
        needed << ServerScript::PoklDenikInsert2 << ServerScript::UzavreniUctu;
    QStringList missing;
    for (const ServerScript script : InstallOrder) {
        if (!needed.contains(script))
            continue;
        const QString name = serverScriptName(script);
        if (queries.number(QStringLiteral("select count(*) from RDB$PROCEDURES where "
                                          "RDB$PROCEDURE_NAME = '%1'")
                               .arg(name.toUpper())) == 0)
            missing << name;
    }
    return missing;
}

bool StayingGuests::proceduresInPlace(int option) {
    QStringList missing;
    try {
        Database& database = context_.runner.database();
        missing = database.withAttachment([&] {
            ReadOnlyQueries queries(database);
            return missingStepSevenProcedures(queries, option);
        });
    } catch (const std::runtime_error&) {
        // Cannot be told (the server gone, say): the statements go out and
        // the runner logs what becomes of them, as they always did.
        return true;
    }
    if (missing.isEmpty())
        return true;
    context_.runner.logFailure(
        StepLabel + QStringLiteral("Na serveru chybi procedury %1, ktere instaluje krok 6 uplne "
                                   "aktualizace; krok 7 nic neodeslal.")
                        .arg(missing.join(QStringLiteral(", "))));
    context_.view.stayingGuestsNeedProcedures(missing);
    return false;
}

template <typename Walk> void StayingGuests::walkingTheGroups(Walk&& walk) {
    try {
        walk();
    } catch (const EngineError& error) {
        // The statements go through the runner, which keeps their engine
        // errors: this one is the group query's own, opened or walked.
        groups_.close();
        stop(QString(),
             StepLabel +
                 QStringLiteral("Krok 7 zastaven, dotaz na skupiny ubytovane pres "
                                "31.12.2012 selhal: ") +
                 error.logText(),
             QStringLiteral("dotaz na skupiny ubytované přes 31.12.2012 selhal (%1)")
                 .arg(oneLine(error.message(), 300)),
             false);
    }
}

void StayingGuests::stop(const QString& group, const QString& logLine, const QString& reason,
                         bool alreadyCounted) {
    // A charge the engine refused is counted already, with its ENGINE ERROR
    // line; an answer that is no number is a failed statement all the same.
    if (alreadyCounted)
        context_.writeLog(logLine);
    else
        context_.runner.logFailure(logLine);
    context_.view.stayingGuestsStopped(group, reason);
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

namespace {

// Reads a list of group numbers; nothing when it cannot be read.
std::optional<QStringList> readGroups(Database& database, const QString& sql) {
    try {
        return database.withAttachment([&] {
            ReadOnlyQueries queries(database);
            QStringList groups;
            for (const QStringList& row : queries.rows(sql))
                groups << row.value(0).trimmed();
            return groups;
        });
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

} // namespace

QString StayingGuests::groupsStepFiveHasToMoveQuery() {
    // The reservations first, then their rows: step 5's own conditions on
    // the rows of the stays across the night.
    return QStringLiteral(
        "select distinct R.CisloSkupiny from rec_mm_rezervace R where R.datumprijezd < "
        "'31.12.2012' and R.datumodjezd > '31.12.2012' and R.Status <> 8 and exists (select 1 "
        "from rec_mm_rezdet where rec_mm_rezdet.cislorezervace = R.CisloRezervace and "
        "MarkovanoDo is null and DPH in (14, 20) and rec_mm_rezdet.datumdo >= \"1.1.2013\")");
}

QString StayingGuests::unchargedFirstPartsQuery() {
    // What the charge up to 31.12.2012 would still charge in a split first
    // part: a row with nights before the split date not yet charged.
    return QStringLiteral(
        "select distinct P.CisloSkupiny from REC_MM_REZERVACE P where P.DatumOdjezd = "
        "\"31.12.2012\" and coalesce(P.Status, 0) <> 8 and exists (select 1 from "
        "REC_MM_REZERVACE S where S.CisloSkupiny = P.CisloSkupiny and S.DatumPrijezd = "
        "\"31.12.2012\" and S.CisloRezervace <> P.CisloRezervace) and exists (select 1 from "
        "REC_MM_REZDET D where D.CisloRezervace = P.CisloRezervace and maxvalue(D.DatumOD, "
        "coalesce(P.DatumPrijezd, D.DatumOD), coalesce(D.MarkovanoDo, D.DatumOD)) < "
        "minvalue(D.DatumDO, \"31.12.2012\"))");
}

void StayingGuests::chargeAndCloseEach(bool split, const QString& limit) {
    const QString groupColumn = QLatin1String(Sql::GroupColumn);
    // A stay charged while step 5 has still to move its rows (step 5 failed,
    // or step 7 alone before the full run) would be charged, and split, at
    // the old rates for good: such a group waits for a run after step 5.
    const QStringList waiting =
        readGroups(context_.runner.database(), groupsStepFiveHasToMoveQuery())
            .value_or(QStringList());
    QStringList treated;
    groups_.open();
    while (!groups_.eof()) {
        const QString group = groups_.fieldByName(groupColumn);
        treated << group;
        if (waiting.contains(group)) {
            context_.runner.logFailure(
                StepLabel + QStringLiteral("Skupina %1 vynechana: krok 5 u ni jeste nezmenil "
                                           "sazby rezervaci; zpracuje ji dalsi beh po kroku 5.")
                                .arg(group));
        } else if (!chargeAndClose(group, split, limit)) {
            return;
        }
        groups_.next();
        context_.view.guestGroupDone();
    }
    groups_.close();
    if (!split)
        return;
    // A first part that an earlier run split and did not charge (its
    // charge failed, the run was killed, or it ran with option b) is
    // charged and closed as one clean run with option c would have.
    const std::optional<QStringList> unchargedFirstParts =
        readGroups(context_.runner.database(), unchargedFirstPartsQuery());
    for (const QString& group : unchargedFirstParts.value_or(QStringList())) {
        if (treated.contains(group))
            continue;
        context_.writeLog(StepLabel +
                          QStringLiteral("Skupina %1: prvni cast pobytu rozdeleneho drive neni "
                                         "namarkovana, markuje se a uzavira bez deleni.")
                              .arg(group));
        if (!chargeAndClose(group, false, limit, false))
            return;
        context_.view.guestGroupDone();
    }
}

bool StayingGuests::chargeAndClose(const QString& group, bool split, const QString& limit,
                                   bool groupLine) {
    // A null group number reads as 0, as a number column's value does.
    const std::int32_t groupNumber = group.isEmpty() ? 0 : parseInt32(group).value_or(0);
    if (groupLine)
        context_.writeLog(Continuation + group);
    if (split)
        context_.runner.execute(Sql::split(group));
    const std::int32_t cashDesk = findCashDesk(groupNumber);
    const FailureCount chargeFailed(context_.runner);
    const std::optional<QString> answer =
        context_.runner.selectValue(Sql::charge(group, limit, cashDesk));
    const std::optional<std::int32_t> account = answer ? parseInt32(*answer) : std::nullopt;
    if (!account) {
        // Nothing after the charge is sent for this group, and no group
        // after it is treated: whatever stopped the charge (a row held,
        // the server gone) would most likely stop theirs too.
        groups_.close();
        const QString error = QString::fromUtf8(ConversionError(shownValue(answer)).what());
        stop(group.isEmpty() ? QStringLiteral("bez čísla") : group,
             StepLabel + QStringLiteral("Krok 7 zastaven u skupiny %1: %2; dalsi skupiny "
                                        "nebyly zpracovany.")
                             .arg(group, oneLine(error, 300)),
             QStringLiteral("markování pobytu nevrátilo číslo účtu (odpověď „%1“)")
                 .arg(oneLine(shownValue(answer), 100)),
             chargeFailed.sinceStart() > 0);
        return false;
    }
    context_.writeLog(Continuation + QStringLiteral("Namarkovani UB na ucet ") +
                      QString::number(*account));
    const std::optional<QString> newAccount = context_.runner.selectValue(Sql::close(*account));
    context_.writeLog(Continuation + QStringLiteral("Uzavreni uctu, novy ucet ") +
                      shownValue(newAccount));
    return true;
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

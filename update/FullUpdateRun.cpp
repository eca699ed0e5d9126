#include "update/FullUpdateRun.h"

#include "db/Database.h"
#include "db/EngineError.h"
#include "db/ReadOnlyQueries.h"
#include "db/ServerTraits.h"
#include "sql/ServerScripts.h"
#include "update/RateUpdates.h"
#include "update/RunRecord.h"
#include "update/SplitStays.h"
#include "update/StayingGuests.h"
#include "update/ToolTableRights.h"
#include "update/UpdateLock.h"

using Run = UpdateView::Run;

namespace {

// How long taking back rights on the tool's tables waits for a lock on them.
constexpr int ToolTableGrantWaitSeconds = 10;

} // namespace

FullUpdateRun::FullUpdateRun(const UpdateContext& context, QueryCursor& groups)
    : context_(context), groups_(groups) {}

void FullUpdateRun::run() {
    const FailureCount failures(context_.runner);
    start();
    runStep(1, [this] { updateRates(1); });
    runStep(2, [this] { addMissingStockRates(); });
    runStep(3, [this] { updateRates(3); });
    runStep(4, [this] { updateRates(4); });
    runStep(5, [this] { updateRates(5); });
    runStep(6, [this] { installServerScripts(); });
    runStep(7, [this] { treatStayingGuests(); });
    runStep(8, [this] { depositsBetweenYears(); });
    finish(failures.sinceStart());
}

template <typename Work> void FullUpdateRun::runStep(int step, Work&& work) {
    UpdateView& view = context_.view;
    view.stepStarted(step);
    const FailureCount failures(context_.runner);
    work();
    view.stepEnded(step, failures.sinceStart());
    view.progress(step);
    // A signal during the step's last statement ends the run here, not after
    // the steps that send nothing and the closing line.
    context_.runner.throwIfInterrupted();
}

void FullUpdateRun::start() {
    UpdateView& view = context_.view;
    view.runStarted(Run::Full);
    context_.writeLog(QString(63, QLatin1Char('-')));
    context_.writeLog(QStringLiteral("SPUSTENI AKT.  | "));
    if (view.unattended())
        context_.writeLog(QStringLiteral("               | Automaticky mod"));
    view.notice(Notice::CheckPosAccountsClosed);
    view.notice(Notice::CheckVelmoraShutDown);
    // Notice 2 asks for the hotel application to be shut down everywhere;
    // this is where the run sees whether it was.
    context_.beforeFirstStatement();
    view.progressTotal(8);
    view.working(true);
}

void FullUpdateRun::updateRates(int step) {
    for (const StepRateUpdate& rateUpdate : stepRateUpdates()) {
        if (rateUpdate.step != step)
            continue;
        context_.writeLog(rateUpdate.logLabel);
        if (!SplitStays::sparedConditions(rateUpdate.update).isEmpty())
            sendSparingSplitStays(rateUpdate);
        else
            context_.runner.execute(rateUpdate.update.statement());
    }
}

// Step 7 sets the first parts of the stays it splits back to 14, after step
// 5, and its copies of charged rows keep the rate they were copied with; on
// a later run step 5 would move both. Each kind of row left out is said on a
// line of its own; a database where no stay is split (every first run) gets
// the statement as it always was, after one look at the reservations.
void FullUpdateRun::sendSparingSplitStays(const StepRateUpdate& rateUpdate) {
    const RateUpdate& update = rateUpdate.update;
    Database& database = context_.runner.database();
    const std::optional<bool> split = SplitStays::anyStaySplit(database);
    if (split == false) {
        context_.runner.execute(update.statement());
        return;
    }
    if (!split) {
        // Nothing can be read (the server gone, most likely, so that the
        // statement fails as well): the first parts are left out all the
        // same, since sending them to 15 could never be undone.
        if (update.oldRate == 14) {
            context_.writeLog(rateUpdate.logLabel +
                              QStringLiteral("Nelze zjistit, zda jsou pobyty rozdelene k "
                                             "31.12.2012: prvni casti rozdelenych pobytu se "
                                             "vynechavaji."));
            context_.runner.execute(SplitStays::sparingFirstParts(update));
        } else {
            context_.runner.execute(update.statement());
        }
        return;
    }
    QStringList spared;
    for (const QString& condition : SplitStays::sparedConditions(update)) {
        const bool firstParts = condition == SplitStays::firstPartCondition();
        const std::optional<std::int64_t> caught =
            SplitStays::rowsCaught(database, update, condition);
        if (caught && *caught == 0)
            continue;
        spared << condition;
        if (firstParts)
            context_.writeLog(
                rateUpdate.logLabel +
                (caught ? QStringLiteral("Vynechano %1 radku prvnich casti pobytu rozdelenych k "
                                         "31.12.2012: zustavaji v sazbe roku 2012.")
                              .arg(*caught)
                        : QStringLiteral("Nelze zjistit, zda jsou pobyty rozdelene k 31.12.2012: "
                                         "prvni casti rozdelenych pobytu se vynechavaji.")));
        else
            context_.writeLog(
                rateUpdate.logLabel +
                (caught ? QStringLiteral("Vynechano %1 radku druhych casti pobytu rozdelenych k "
                                         "31.12.2012, kopii namarkovanych radku: zustavaji v "
                                         "sazbe %2 jako jejich zdroj.")
                              .arg(*caught)
                              .arg(update.oldRate)
                        : QStringLiteral("Nelze zjistit, zda jsou pobyty rozdelene k 31.12.2012: "
                                         "kopie namarkovanych radku ve druhych castech se "
                                         "vynechavaji.")));
    }
    context_.runner.execute(SplitStays::sparing(update, spared));
}

void FullUpdateRun::addMissingStockRates() {
    struct NewRate {
        const char* label;
        int rate;
    };
    for (const NewRate newRate :
         {NewRate{"KROK 2         | ", 15}, NewRate{"KROK 2b        | ", 21}}) {
        const QString label = QLatin1String(newRate.label);
        context_.writeLog(label);
        const std::optional<QString> count = context_.runner.selectValue(
            QStringLiteral("select count(*) Pocet from fbs_vat where vat_rate = %1")
                .arg(newRate.rate));
        // A count the engine refused is no "0": the rate is then taken as
        // present and nothing is inserted.
        if (count && *count == QLatin1String("0"))
            context_.runner.execute(QStringLiteral("insert into fbs_vat (id_vat,vat_rate) values "
                                                   "((select Max(id_vat) from fbs_vat)+1 ,%1)")
                                        .arg(newRate.rate));
        else
            context_.writeLog(label + QStringLiteral("Sazba %1% jiz existuje.").arg(newRate.rate));
    }
}

void FullUpdateRun::installServerScripts() {
    context_.writeLog(QStringLiteral("KROK 6         | "));
    for (ServerScript script : InstallOrder) {
        QString text = serverScriptText(script);
        if (script == ServerScript::DeleniPobytu && refusesSuspendWithoutReturns()) {
            context_.writeLog(
                QStringLiteral("KROK 6         | Server neprijima SUSPEND v procedure "
                               "bez RETURNS (Firebird 4.0 a novejsi): %1 se posila "
                               "bez posledniho SUSPEND, ktery v ni nema ucinek.")
                    .arg(serverScriptName(script)));
            text = withoutFinalSuspend(text);
        }
        context_.runner.execute(text);
    }
    context_.runner.execute(applicationRoleGrant());
    // The hotel's grant procedure gives its role everything on every table,
    // the tool's lock and record of runs included; only those who may run
    // the update may write those. Not a statement of the update: the tool's
    // own tables are made and granted the same way, outside the log.
    Database& database = context_.runner.database();
    if (database.connected())
        for (const char* table : {UpdateLock::TableName, RunRecord::TableName})
            restrictToolTable(database, QLatin1String(table), ToolTableGrantWaitSeconds);
}

// Asked of the server before the stay-splitting procedure is sent: Firebird 3
// takes its text as it is, byte for byte; Firebird 4.0 and later refuse its
// final SUSPEND. Not known (no connection): the text goes as it is and meets
// what it meets.
bool FullUpdateRun::refusesSuspendWithoutReturns() {
    Database& database = context_.runner.database();
    try {
        return database.withAttachment([&] {
            ReadOnlyQueries queries(database);
            return ::refusesSuspendWithoutReturns(queries);
        });
    } catch (const EngineError&) {
        return false;
    }
}

void FullUpdateRun::treatStayingGuests() {
    context_.writeLog(QStringLiteral("KROK 7         | "));
    StayingGuests(context_, groups_).process();
}

void FullUpdateRun::depositsBetweenYears() {
    context_.writeLog(QStringLiteral("KROK 8         | "));
}

void FullUpdateRun::finish(int failedStatements) {
    UpdateView& view = context_.view;
    context_.runner.throwIfInterrupted();
    context_.writeLog(QStringLiteral("KONEC          | "));
    view.working(false);
    view.workDone(Run::Full, failedStatements);
    view.runEnded(Run::Full, {UpdateView::Outcome::End::Completed, failedStatements});
}

#include "FullUpdateRun.h"

#include "RateUpdates.h"
#include "RunInterrupt.h"
#include "RunMode.h"
#include "ServerScripts.h"
#include "StayingGuests.h"

using Button = UpdateView::Button;

FullUpdateRun::FullUpdateRun(const UpdateContext& context, QueryCursor& groups)
    : context_(context), groups_(groups) {}

void FullUpdateRun::run() {
    start();
    updateRates(1);
    addMissingStockRates();
    updateRates(3);
    updateRates(4);
    updateRates(5);
    step6();
    step7();
    step8();
    finish();
}

void FullUpdateRun::stepDone(int step) {
    context_.view.setStepColor(step, StepDoneColor);
    context_.view.processPendingEvents();
    context_.view.setProgressPosition(step);
    // A signal during the step's last statement ends the run here, not after
    // the steps that send nothing and the closing line.
    throwIfRunInterrupted();
}

void FullUpdateRun::start() {
    UpdateView& view = context_.view;
    view.setButtonsEnabled(AllButtons, false);
    context_.writeLog(QString(63, QLatin1Char('-')));
    context_.writeLog(QStringLiteral("SPUSTENI AKT.  | "));
    if (automaticMode())
        context_.writeLog(QStringLiteral("               | Automaticky mod"));
    view.showNotice(1);
    view.showNotice(2);
    view.setProgressMaximum(8);
    view.setBusy(true);
}

void FullUpdateRun::updateRates(int step) {
    for (const StepRateUpdate& half : stepRateUpdates()) {
        if (half.step != step)
            continue;
        context_.writeLog(half.logLabel);
        context_.runner.ExecSql(half.update.statement());
    }
    stepDone(step);
}

void FullUpdateRun::addMissingStockRates() {
    struct Half {
        const char* label;
        int rate;
    };
    for (const Half half : {Half{"KROK 2         | ", 15}, Half{"KROK 2b        | ", 21}}) {
        // A failed count ("~FAIL~") is not "0": the rate is then taken as
        // present and nothing is inserted.
        const QString label = QLatin1String(half.label);
        context_.writeLog(label);
        if (context_.runner.SelectValue(
                QStringLiteral("select count(*) Pocet from fbs_vat where vat_rate = %1")
                    .arg(half.rate)) == QLatin1String("0"))
            context_.runner.ExecSql(QStringLiteral("insert into fbs_vat (id_vat,vat_rate) values "
                                                   "((select Max(id_vat) from fbs_vat)+1 ,%1)")
                                        .arg(half.rate));
        else
            context_.writeLog(label + QStringLiteral("Sazba %1% jiz existuje.").arg(half.rate));
    }
    stepDone(2);
}

void FullUpdateRun::step6() {
    context_.writeLog(QStringLiteral("KROK 6         | "));
    for (ServerScript script : InstallOrder)
        context_.runner.ExecSql(serverScriptText(script));
    context_.runner.ExecSql(applicationRoleGrant());
    stepDone(6);
}

void FullUpdateRun::step7() {
    context_.writeLog(QStringLiteral("KROK 7         | "));
    StayingGuests(context_, groups_).process();
    stepDone(7);
}

void FullUpdateRun::step8() {
    context_.writeLog(QStringLiteral("KROK 8         | "));
    stepDone(8);
}

void FullUpdateRun::finish() {
    UpdateView& view = context_.view;
    throwIfRunInterrupted();
    context_.writeLog(QStringLiteral("KONEC          | "));
    view.setBusy(false);
    view.showNotice(3);
    view.setButtonTextColor(Button::Main, QColor(0, 0, 0));
    view.setButtonTextColor(Button::Close, QColor(255, 0, 0));
    // The stock button stays disabled until the program is started anew.
    view.setButtonsEnabled(ButtonsBackAfterFullRun, true);
}

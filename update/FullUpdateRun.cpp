#include "FullUpdateRun.h"

#include "RunMode.h"
#include "StayingGuests.h"

using Button = UpdateView::Button;

FullUpdateRun::FullUpdateRun(const UpdateContext& context, QueryCursor& groups)
    : context_(context), groups_(groups) {}

void FullUpdateRun::run() {
    start();
    step1();
    step2();
    step3();
    step4();
    step5();
    step6();
    step7();
    step8();
    finish();
}

void FullUpdateRun::stepDone(int step) {
    context_.view.setStepColor(step, StepDoneColor);
    context_.view.processPendingEvents();
    context_.view.setProgressPosition(step);
}

void FullUpdateRun::start() {
    UpdateView& view = context_.view;
    view.setButtonEnabled(Button::Main, false);
    view.setButtonEnabled(Button::StepSeven, false);
    view.setButtonEnabled(Button::Close, false);
    view.setButtonEnabled(Button::Stock, false);
    context_.writeLog(QString(63, QLatin1Char('-')));
    context_.writeLog(QStringLiteral("SPUSTENI AKT.  | "));
    if (automaticMode())
        context_.writeLog(QStringLiteral("               | Automaticky mod"));
    view.showNotice(1);
    view.showNotice(2);
    view.setProgressMaximum(8);
    view.setBusy(true);
}

void FullUpdateRun::step1() {
    context_.writeLog(QStringLiteral("KROK 1         | "));
    context_.runner.ExecSql(QStringLiteral(
        "update pos_taxes set pos_taxes.percentage = 15 where pos_taxes.percentage = 14"));
    context_.writeLog(QStringLiteral("KROK 1b        | "));
    context_.runner.ExecSql(QStringLiteral(
        "update pos_taxes set pos_taxes.percentage = 21 where pos_taxes.percentage = 20"));
    stepDone(1);
}

void FullUpdateRun::step2() {
    // A failed count ("~FAIL~") is not "0": the rate is then taken as present
    // and nothing is inserted.
    context_.writeLog(QStringLiteral("KROK 2         | "));
    if (context_.runner.SelectValue(QStringLiteral(
            "select count(*) Pocet from fbs_vat where vat_rate = 15")) == QLatin1String("0"))
        context_.runner.ExecSql(QStringLiteral("insert into fbs_vat (id_vat,vat_rate) values "
                                               "((select Max(id_vat) from fbs_vat)+1 ,15)"));
    else
        context_.writeLog(QStringLiteral("KROK 2         | Sazba 15% jiz existuje."));

    context_.writeLog(QStringLiteral("KROK 2b        | "));
    if (context_.runner.SelectValue(QStringLiteral(
            "select count(*) Pocet from fbs_vat where vat_rate = 21")) == QLatin1String("0"))
        context_.runner.ExecSql(QStringLiteral("insert into fbs_vat (id_vat,vat_rate) values "
                                               "((select Max(id_vat) from fbs_vat)+1 ,21)"));
    else
        context_.writeLog(QStringLiteral("KROK 2b        | Sazba 21% jiz existuje."));
    stepDone(2);
}

void FullUpdateRun::step3() {
    context_.writeLog(QStringLiteral("KROK 3         | "));
    context_.runner.ExecSql(QStringLiteral(
        "update cissluz set cissluz.dph = 15 where cissluz.dph = 14 and cissluz.typsluzby <> 1"));
    context_.writeLog(QStringLiteral("KROK 3b        | "));
    context_.runner.ExecSql(QStringLiteral(
        "update cissluz set cissluz.dph = 21 where cissluz.dph = 20 and cissluz.typsluzby <> 1"));
    stepDone(3);
}

void FullUpdateRun::step4() {
    context_.writeLog(QStringLiteral("KROK 4         | "));
    context_.runner.ExecSql(QStringLiteral("update VLH_KONFIG set VLH_KONFIG.hodnotacz = \"15\" "
                                           "where VLH_KONFIG.hodnotacz = \"14\" and "
                                           "VLH_KONFIG.Item like \"DPHSazba%\""));
    // This label has always had one blank more than the others.
    context_.writeLog(QStringLiteral("KROK 4b         | "));
    context_.runner.ExecSql(QStringLiteral("update VLH_KONFIG set VLH_KONFIG.hodnotacz = \"21\" "
                                           "where VLH_KONFIG.hodnotacz = \"20\" and "
                                           "VLH_KONFIG.Item like \"DPHSazba%\""));
    stepDone(4);
}

void FullUpdateRun::step5() {
    context_.writeLog(QStringLiteral("KROK 5         | "));
    context_.runner.ExecSql(QStringLiteral(
        "update rec_mm_rezdet set DPH = 15 where MarkovanoDo is null and DPH = 14 and "
        "rec_mm_rezdet.datumdo >= \"1.1.2013\""));
    context_.writeLog(QStringLiteral("KROK 5b        | "));
    context_.runner.ExecSql(QStringLiteral(
        "update rec_mm_rezdet set DPH = 21 where MarkovanoDo is null and DPH = 20 and "
        "rec_mm_rezdet.datumdo >= \"1.1.2013\""));
    stepDone(5);
}

void FullUpdateRun::step6() {
    context_.writeLog(QStringLiteral("KROK 6         | "));
    for (ServerScript script : InstallOrder)
        context_.runner.ExecSql(context_.view.scriptText(script));
    context_.runner.ExecSql(
        QStringLiteral("execute PROCEDURE VLH_GENERAL_GRANT (\"VLW_APP_ROLE\")"));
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
    context_.writeLog(QStringLiteral("KONEC          | "));
    view.setBusy(false);
    view.showNotice(3);
    view.setButtonTextColor(Button::Main, QColor(0, 0, 0));
    view.setButtonTextColor(Button::Close, QColor(255, 0, 0));
    view.setButtonEnabled(Button::Main, true);
    view.setButtonEnabled(Button::StepSeven, true);
    view.setButtonEnabled(Button::Close, true);
    // The stock button stays disabled until the program is started anew.
}

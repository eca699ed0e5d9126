#include "update/UpdateSession.h"

#include "db/RunLog.h"
#include "db/Statement.h"
#include "process/RunInterrupt.h"
#include "update/FullUpdateRun.h"
#include "update/HeldFile.h"
#include "update/OtherAttachmentsCheck.h"
#include "update/RunOutcome.h"
#include "update/StayingGuestStatements.h"
#include "update/StayingGuests.h"
#include "update/StockAndBanquetsUpdate.h"
#include "update/UpdateContext.h"
#include "update/UpdateView.h"

#include <QElapsedTimer>
#include <QScopeGuard>

namespace {

// How long the program, ended at once by a second signal, waits for the
// record of runs to take the run's end.
constexpr int LastWordsWaitMs = 3000;

// Passes everything on to the view the run was given, and remembers the
// staying-guest option that step 7 took, for the record of runs.
class OptionNotingView : public UpdateView {
  public:
    explicit OptionNotingView(UpdateView& view) : view_(view) {}
    mutable std::optional<int> option;
    // Since the run's work ended (its KONEC, before the final notice).
    QElapsedTimer sinceWorkDone;

    void runStarted(Run run) override { view_.runStarted(run); }
    void notice(Notice notice) override { view_.notice(notice); }
    void workDone(Run run, int failed) override {
        sinceWorkDone.start();
        view_.workDone(run, failed);
    }
    void progressTotal(int total) override { view_.progressTotal(total); }
    void progress(int done) override { view_.progress(done); }
    void working(bool working) override { view_.working(working); }
    void stepStarted(int step) override { view_.stepStarted(step); }
    void stepEnded(int step, int failed) override { view_.stepEnded(step, failed); }
    void guestGroupDone() override { view_.guestGroupDone(); }
    void stayingGuestsStopped(const QString& group, const QString& reason) override {
        view_.stayingGuestsStopped(group, reason);
    }
    void stayingGuestsNeedProcedures(const QStringList& missing) override {
        view_.stayingGuestsNeedProcedures(missing);
    }
    int stayingGuestOption() const override {
        option = view_.stayingGuestOption();
        return *option;
    }
    OthersAttachedChoice othersAttached(const QList<OtherAttachment>& others) override {
        return view_.othersAttached(others);
    }
    OthersAttachedChoice othersUnseen(const QString& user) override {
        return view_.othersUnseen(user);
    }
    OthersAttachedChoice othersNotLooked(const QString& why) override {
        return view_.othersNotLooked(why);
    }
    bool unattended() const override { return view_.unattended(); }
    void runEnded(Run run, const Outcome& outcome) override { view_.runEnded(run, outcome); }

  private:
    UpdateView& view_;
};

// What ran, as the record of runs keeps it.
QString recordedRun(UpdateView::Run kind, std::optional<int> option) {
    QString what;
    switch (kind) {
    case UpdateView::Run::Full:
        what = QStringLiteral("uplna aktualizace");
        break;
    case UpdateView::Run::StayingGuestsAlone:
        what = QStringLiteral("krok 7");
        break;
    case UpdateView::Run::StockAndBanquets:
        return QStringLiteral("sklad a rauty");
    }
    if (option && *option >= 0 && *option <= 3)
        what += QStringLiteral(", volba ") + QLatin1Char(char('a' + *option));
    return what;
}

} // namespace

UpdateSession::UpdateSession(const ConnectionSettings& settings, const QString& connectionString,
                             const RunLog& log, RunInterrupt* interrupt)
    : log_(log), interrupt_(interrupt), database_(settings, connectionString),
      record_(database_, &log), hold_(database_, &record_), runner_(database_, log, &hold_),
      groups_(database_, StayingGuestStatements::groupQuery(), &hold_) {
    database_.setOnlyDialectOne(true);
    database_.setRunInterrupt(interrupt);
    // A second signal ends the program in the middle of a statement: the
    // record still says that a signal ended the run, not that it never ended.
    if (interrupt_)
        interrupt_->setLastWords([this] { record_.finishInterruptedAtOnce(LastWordsWaitMs); });
}

UpdateSession::~UpdateSession() {
    if (interrupt_)
        interrupt_->setLastWords({});
}

template <typename Work>
void UpdateSession::holdingTheDatabase(UpdateView& view, UpdateView::Run kind, Work&& work) {
    runner_.throwIfInterrupted();
    OptionNotingView noting(view);
    record_.prepare(recordedRun(kind, std::nullopt));
    RunRecord::End recordedEnd = RunRecord::End::ErrorEscaped;
    const int sentAtStart = runner_.sentStatements();
    const FailureCount failures(runner_);
    const auto end = qScopeGuard([&] {
        record_.finish(recordedRun(kind, noting.option), recordedEnd,
                       runner_.sentStatements() - sentAtStart, failures.sinceStart(),
                       noting.sinceWorkDone.isValid() ? noting.sinceWorkDone.elapsed() : 0);
        hold_.end();
    });
    bool started = false;
    try {
        hold_.begin();
        started = true;
        OtherAttachmentsCheck otherAttachments(database_, noting);
        work(UpdateContext{runner_, log_, noting, &otherAttachments});
        recordedEnd = RunRecord::End::Finished;
    } catch (const RunInterrupted&) {
        recordedEnd = RunRecord::End::Interrupted;
        throw;
    } catch (const RunCancelled& cancelled) {
        recordedEnd = RunRecord::End::Cancelled;
        log_.write(cancelled.logLine());
        view.working(false);
        view.runEnded(kind, {UpdateView::Outcome::End::Cancelled, 0});
    } catch (const UpdateLockedElsewhere& held) {
        recordedEnd = RunRecord::End::HeldElsewhere;
        // A file the embedded engine keeps for a program that is no update
        // run: it will not end by itself, so it is named and must be closed.
        if (!started && !database_.connected())
            if (const std::optional<FileUser> program =
                    programKeepingFile(database_.connectionString())) {
                log_.write(RunOutcome::fileKeptOpenLogLine(database_.connectionString(), *program));
                throw DatabaseFileKeptOpen(
                    RunOutcome::fileKeptOpenMessage(database_.connectionString(), *program));
            }
        if (started) {
            // A run stopped part-way gives the operator the buttons back, to
            // run again once the other run is over, or to leave.
            view.working(false);
            view.runEnded(kind, {UpdateView::Outcome::End::HeldElsewhere, failures.sinceStart()});
        }
        log_.write(RunOutcome::heldLogLine(held.holder(), hold_.heldThisRun()));
        throw DatabaseHeldElsewhere(RunOutcome::heldMessage(held.holder(), hold_.heldThisRun()));
    }
}

bool UpdateSession::connect() {
    try {
        database_.open();
        return true;
    } catch (...) {
        return false;
    }
}

void UpdateSession::runFullUpdate(UpdateView& view) {
    holdingTheDatabase(view, UpdateView::Run::Full, [&](const UpdateContext& context) {
        FullUpdateRun(context, groups_).run();
    });
}

void UpdateSession::runStepSeven(UpdateView& view) {
    holdingTheDatabase(
        view, UpdateView::Run::StayingGuestsAlone,
        [&](const UpdateContext& context) { runStayingGuestsAlone(context, groups_); });
}

void UpdateSession::runStockUpdate(UpdateView& view) {
    holdingTheDatabase(view, UpdateView::Run::StockAndBanquets, [&](const UpdateContext& context) {
        StockAndBanquetsUpdate(context).run();
    });
}

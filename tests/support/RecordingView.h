#pragma once

#include "update/UpdateView.h"

#include <QStringList>

#include <functional>

// Stands in for the main window: records what a run tells it, in order, as
// short texts ("start full", "notice CheckPosAccountsClosed", "step 3 done, 0
// failed", "progress 3", "done full, 0 failed", "end full: completed, 0
// failed", ...).
class RecordingView : public UpdateView {
  public:
    QStringList events;
    int option = 0;
    bool nobodyWatching = false;
    // Called where the window would deliver messages: at the end of each step
    // and after each guest group.
    std::function<void()> onEvents;
    // Called with each notice, the one of workDone too, while the operator
    // would be reading it.
    std::function<void()> onNotice;
    // The operator's answer when others are attached, or when they cannot
    // be seen; unset, the run goes on.
    std::function<OthersAttachedChoice(const QList<OtherAttachment>&)> onOthersAttached;
    std::function<OthersAttachedChoice(const QString& user)> onOthersUnseen;
    std::function<OthersAttachedChoice(const QString& why)> onOthersNotLooked;

    void runStarted(Run run) override;
    void notice(Notice notice) override;
    void workDone(Run run, int failedStatements) override;
    void progressTotal(int total) override;
    void progress(int done) override;
    void working(bool working) override;
    void stepStarted(int step) override;
    void stepEnded(int step, int failedStatements) override;
    void guestGroupDone() override;
    void stayingGuestsStopped(const QString& group, const QString& reason) override;
    void stayingGuestsNeedProcedures(const QStringList& missing) override;
    int stayingGuestOption() const override { return option; }
    OthersAttachedChoice othersAttached(const QList<OtherAttachment>& others) override;
    OthersAttachedChoice othersUnseen(const QString& user) override;
    OthersAttachedChoice othersNotLooked(const QString& why) override;
    bool unattended() const override { return nobodyWatching; }
    void runEnded(Run run, const Outcome& outcome) override;

    static QString name(Run run);
    static QString name(Notice notice);

  private:
    void messagesDelivered();
};

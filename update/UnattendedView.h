#pragma once

#include "update/StayingGuests.h"
#include "update/UpdateView.h"

// The view of a run in automatic mode, where no window is shown and nobody
// reads a notice: nothing to draw, and the staying-guest option is the option
// group's choice at start ("a) Nic nedělat"), since nobody can change it.
class UnattendedView : public UpdateView {
  public:
    void runStarted(Run) override {}
    void notice(Notice) override {}
    void workDone(Run, int) override {}
    void progressTotal(int) override {}
    void progress(int) override {}
    void working(bool) override {}
    void stepStarted(int) override {}
    void stepEnded(int, int) override {}
    void guestGroupDone() override {}
    void stayingGuestsStopped(const QString&, const QString&) override {}
    void stayingGuestsNeedProcedures(const QStringList&) override {}
    int stayingGuestOption() const override { return StayingGuests::Nothing; }
    // Never asked: nobody is there to answer, so an unattended run looks at
    // no attachments.
    OthersAttachedChoice othersAttached(const QList<OtherAttachment>&) override {
        return OthersAttachedChoice::GoOn;
    }
    OthersAttachedChoice othersUnseen(const QString&) override {
        return OthersAttachedChoice::GoOn;
    }
    OthersAttachedChoice othersNotLooked(const QString&) override {
        return OthersAttachedChoice::GoOn;
    }
    bool unattended() const override { return true; }
    void runEnded(Run, const Outcome&) override {}
};

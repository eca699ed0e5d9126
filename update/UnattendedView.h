#pragma once

#include "StayingGuests.h"
#include "UpdateView.h"

#include <QCoreApplication>

// The view of a run in automatic mode, where no window is shown: nothing to
// draw, and the staying-guest option is the option group's choice at start
// ("a) Nic nedělat"), since nobody can change it.
class UnattendedView : public UpdateView {
  public:
    void setButtonEnabled(Button, bool) override {}
    void setButtonTextColor(Button, const QColor&) override {}
    void setStepColor(int, const QColor&) override {}
    void setProgressMaximum(int) override {}
    void setProgressPosition(int) override {}
    void setBusy(bool) override {}
    void processPendingEvents() override { QCoreApplication::processEvents(); }
    // No notice is shown in automatic mode.
    void showNotice(int) override {}
    int stayingGuestOption() const override { return StayingGuests::Nothing; }
};

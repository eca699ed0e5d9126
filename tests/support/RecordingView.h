#pragma once

#include "UpdateView.h"

#include <QStringList>

#include <functional>

// Stands in for the main window: records what a procedure does to it, in
// order, as short texts ("disable Main", "notice 1", "green 3", "events",
// "progress 3", ...).
class RecordingView : public UpdateView {
  public:
    QStringList events;
    int option = 0;
    // Called at every processPendingEvents, as messages would be delivered.
    std::function<void()> onEvents;

    void setButtonEnabled(Button button, bool enabled) override;
    void setButtonTextColor(Button button, const QColor& color) override;
    void setStepColor(int step, const QColor& color) override;
    void setProgressMaximum(int maximum) override;
    void setProgressPosition(int position) override;
    void setBusy(bool busy) override;
    void processPendingEvents() override;
    void showNotice(int kind) override;
    int stayingGuestOption() const override { return option; }

    static QString name(Button button);
};

#pragma once

#include <QColor>
#include <QString>

#include <span>

// What the update procedures need of the main window. The window implements
// it; tests drive the procedures with a recording stand-in and no display.
class UpdateView {
  public:
    enum class Button {
        Main,      // "Spusť aktualizaci"
        Close,     // "Konec"
        StepSeven, // step 7 alone
        Stock,     // stock items and banquets
    };

    virtual ~UpdateView() = default;

    virtual void setButtonEnabled(Button button, bool enabled) = 0;
    virtual void setButtonTextColor(Button button, const QColor& color) = 0;
    // The caption of step 1..8.
    virtual void setStepColor(int step, const QColor& color) = 0;
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgressPosition(int position) = 0;
    // Shows and starts the busy indicator, or stops and hides it.
    virtual void setBusy(bool busy) = 0;
    // Lets the window repaint and deliver input once.
    virtual void processPendingEvents() = 0;
    // Shows notice 1..5 and waits for the operator (nothing in automatic mode).
    virtual void showNotice(int kind) = 0;
    // The item index of the staying-guest option group.
    virtual int stayingGuestOption() const = 0;

    // Enables or disables the buttons one after the other, in the order given.
    void setButtonsEnabled(std::span<const Button> buttons, bool enabled) {
        for (const Button button : buttons)
            setButtonEnabled(button, enabled);
    }
};

// Every button, in the order a run disables them.
inline constexpr UpdateView::Button AllButtons[] = {
    UpdateView::Button::Main,
    UpdateView::Button::StepSeven,
    UpdateView::Button::Close,
    UpdateView::Button::Stock,
};
// The buttons a completed full run enables again: all but the stock button.
inline constexpr UpdateView::Button ButtonsBackAfterFullRun[] = {
    UpdateView::Button::Main,
    UpdateView::Button::StepSeven,
    UpdateView::Button::Close,
};

#pragma once

#include "UpdateView.h"

#include <QWidget>

#include <array>
#include <functional>

class CircularProgress;
class GlowButton;
class OfficeRadioGroup;
class QLabel;
class SmoothProgressBar;
class UpdateSession;

// The main window: the step list, the staying-guest option, the three action
// buttons and "Konec", progress, busy indicator and connection status. It
// starts the runs of the session it is given and shows their progress. Tests
// find its controls by object name.
class MainWindow : public QWidget, public UpdateView {
    Q_OBJECT
  public:
    explicit MainWindow(UpdateSession& session, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Fills the status label with the outcome of the connection; notice 4
    // when it failed.
    void showConnectionStatus(bool connected);

    UpdateSession& session() { return session_; }
    // True while one of the runs is under way.
    bool runInProgress() const { return runDepth_ > 0; }

    // UpdateView
    void setButtonEnabled(Button button, bool enabled) override;
    void setButtonTextColor(Button button, const QColor& color) override;
    void setStepColor(int step, const QColor& color) override;
    void setProgressMaximum(int maximum) override;
    void setProgressPosition(int position) override;
    void setBusy(bool busy) override;
    void processPendingEvents() override;
    void showNotice(int kind) override;
    int stayingGuestOption() const override;

    void setVisible(bool visible) override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    QLabel* addLabel(const QString& name, const QString& text, const QRect& geometry,
                     int pixelSize);
    GlowButton* addButton(const QString& name, const QString& text, const QRect& geometry,
                          int pixelSize, bool bold);
    // Runs a button's work: holds a close request until it ends, and shows
    // an escaping error in the error box as the event loop would.
    void runHandler(const std::function<void()>& body);
    GlowButton* button(Button which) const { return buttons_[static_cast<int>(which)]; }

    UpdateSession& session_;

    QLabel* connectionStatus_ = nullptr;
    std::array<QLabel*, 8> stepCaptions_{};
    OfficeRadioGroup* stayingGuestOption_ = nullptr;
    CircularProgress* busyIndicator_ = nullptr;
    SmoothProgressBar* progressBar_ = nullptr;
    // Indexed by UpdateView::Button.
    std::array<GlowButton*, 4> buttons_{};

    bool appeared_ = false; // on screen at least once
    int runDepth_ = 0;
    bool closePending_ = false;
};

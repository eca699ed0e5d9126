#pragma once

#include "update/UpdateView.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>

class CircularProgress;
class GlowButton;
class Messages;
class OfficeRadioGroup;
class QLabel;
class SmoothProgressBar;
class UpdateSession;

// The main window: the step list, the staying-guest option, the three action
// buttons and "Konec", progress, busy indicator and connection status. It
// starts the runs of the session it is given and shows their progress; an
// error that escapes a run goes to messages. Tests find its controls by
// object name.
class MainWindow : public QWidget, public UpdateView {
    Q_OBJECT
  public:
    MainWindow(UpdateSession& session, Messages& messages, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Fills the status label with the outcome of the connection; notice 4
    // when it failed.
    void showConnectionStatus(bool connected);
    // After a run: the label says OK once the session is connected.
    void showConnectionGained();

    UpdateSession& session() { return session_; }
    // True while one of the runs is under way.
    bool runInProgress() const { return runDepth_ > 0; }

    // UpdateView: what a run tells the window, turned into captions,
    // button states and colours, the progress bar and notices.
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
    // A notice at once, naming what is missing; step 7 alone then ends
    // without another.
    void stayingGuestsNeedProcedures(const QStringList& missing) override;
    int stayingGuestOption() const override;
    // The box of OtherAttachmentsBox, modal; its choice.
    OthersAttachedChoice othersAttached(const QList<OtherAttachment>& others) override;
    OthersAttachedChoice othersUnseen(const QString& user) override;
    OthersAttachedChoice othersNotLooked(const QString& why) override;
    bool unattended() const override { return false; }
    void runEnded(Run run, const Outcome& outcome) override;

    void setVisible(bool visible) override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    enum class Button {
        Main,      // "Spusť aktualizaci"
        Close,     // "Konec"
        StepSeven, // step 7 alone
        Stock,     // stock items and banquets
    };
    // Every button, in the order a run disables them.
    static constexpr Button AllButtons[] = {Button::Main, Button::StepSeven, Button::Close,
                                            Button::Stock};
    // The buttons a completed full run enables again: all but the stock button.
    static constexpr Button ButtonsBackAfterFullRun[] = {Button::Main, Button::StepSeven,
                                                         Button::Close};

    void buildControls();
    QLabel* addLabel(const QString& name, const QString& text, const QRect& geometry,
                     int pixelSize);
    GlowButton* addButton(const QString& name, const QString& text, const QRect& geometry,
                          int pixelSize, bool bold);
    // Runs a button's work: holds a close request until it ends, and shows
    // an escaping error in the error box as the event loop would.
    void runHandler(const std::function<void()>& body);
    GlowButton* button(Button which) const { return buttons_[static_cast<int>(which)]; }
    // Enables or disables the buttons one after the other, in the order given.
    void setButtonsEnabled(std::span<const Button> buttons, bool enabled);

    UpdateSession& session_;

    Messages& messages_;
    // Where step 7 of the current run stopped, for its final notice; none
    // when it did not.
    std::optional<std::pair<QString, QString>> stayingGuestsStop_;
    // Step 7 of the current run said already that it lacked procedures.
    bool proceduresMissingShown_ = false;
    // The log's count of lost lines when the current run started.
    int lostLogLinesBeforeRun_ = 0;

    QLabel* connectionStatus_ = nullptr;
    std::array<QLabel*, 8> stepCaptions_{};
    OfficeRadioGroup* stayingGuestOption_ = nullptr;
    CircularProgress* busyIndicator_ = nullptr;
    SmoothProgressBar* progressBar_ = nullptr;
    // Indexed by Button.
    std::array<GlowButton*, 4> buttons_{};
    // Which buttons were enabled when the run began: a run cancelled before
    // its first statement leaves them so.
    std::array<bool, 4> enabledBeforeRun_{};

    bool appeared_ = false; // on screen at least once
    int runDepth_ = 0;
    bool closePending_ = false;
};

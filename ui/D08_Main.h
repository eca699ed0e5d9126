#pragma once

#include "Database.h"
#include "QueryCursor.h"
#include "RunLog.h"
#include "StatementRunner.h"
#include "UpdateContext.h"
#include "UpdateView.h"

#include <QWidget>

#include <functional>

class CircularProgress;
class GlowButton;
class OfficeRadioGroup;
class QLabel;
class QPlainTextEdit;
namespace vlh {
class ReflectionLabel;
}
using vlh::ReflectionLabel;
class SmoothProgressBar;

// The main window: the step list, the staying-guest option, the three action
// buttons and "Konec", progress, busy indicator and connection status. It owns
// the connection, the statement runner, the group query and the five hidden
// script memos, and shows the update procedures' progress.
class TFormD08Main : public QWidget, public UpdateView {
    Q_OBJECT
  public:
    // Creating the window reads the settings (and may show the settings box).
    explicit TFormD08Main(const QString& programDir, const RunLog& log, QWidget* parent = nullptr);
    ~TFormD08Main() override;

    // Opens the connection and fills the status label; notice 4 on failure.
    void FormShow();

    // The button handlers. Errors that escape the statement runner leave them.
    void AdvGlowButton1Click();
    void AdvGlowButton2Click();
    void AdvGlowButton3Click();
    void AdvGlowButton4Click();

    // True while one of the procedures runs.
    bool runInProgress() const { return runDepth_ > 0; }

    Database Database1;
    StatementRunner Q;
    QueryCursor QueryPobyty;

    ReflectionLabel* AdvReflectionLabel1;
    QLabel* Label1;
    QLabel* Label10;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    OfficeRadioGroup* AdvOfficeRadioGroup1;
    CircularProgress* AdvCircularProgress1;
    GlowButton* AdvGlowButton1;
    GlowButton* AdvGlowButton3;
    GlowButton* AdvGlowButton4;
    SmoothProgressBar* AdvProgress1;
    GlowButton* AdvGlowButton2;
    QPlainTextEdit* MemoREC_PoklDenikInsert2;
    QPlainTextEdit* MemoREC_DPH_UzavreniUctu;
    QPlainTextEdit* MemoREC_DPH_UZAVRENIVSECHUCTU;
    QPlainTextEdit* MemoREC_DPH_DeleniPobytu;
    QPlainTextEdit* MemoREC_CHECKHEAD_DPH_TRIGGER;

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
    QString scriptText(ServerScript script) const override;

    GlowButton* button(Button button) const;
    QLabel* stepLabel(int step) const;

  public:
    void setVisible(bool visible) override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void FormCreate(const QString& programDir);
    void buildControls();
    QLabel* addLabel(const QString& name, const QString& text, const QRect& geometry,
                     int pixelSize);
    QPlainTextEdit* addMemo(ServerScript script);
    // Runs a handler's body: holds a close request until it ends, and shows
    // an escaping error in the error box as the event loop would.
    void runHandler(const std::function<void()>& body);

    UpdateContext context_;
    bool shown_ = false;
    int runDepth_ = 0;
    bool closePending_ = false;
};

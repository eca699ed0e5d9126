#include "ui/MainWindow.h"

#include "db/RunLog.h"
#include "ui/Messages.h"
#include "ui/NoticeDialog.h"
#include "ui/NoticeTexts.h"
#include "ui/OtherAttachmentsBox.h"
#include "ui/UiFont.h"
#include "update/RunOutcome.h"
#include "update/StockAndBanquetsUpdate.h"
#include "update/UpdateSession.h"

#include "ui/html/ReflectionLabel.h"
#include "ui/widgets/CircularProgress.h"
#include "ui/widgets/GlowButton.h"
#include "ui/widgets/OfficeRadioGroup.h"
#include "ui/widgets/SmoothProgressBar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>

namespace {

const QColor Red(255, 0, 0);
const QColor Black(0, 0, 0);
const QColor StepDoneColor(0, 128, 0);
const QColor StepFailedColor = Red;

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

struct StepCaption {
    const char* text;
    QRect geometry;
};

// The captions of steps 1 to 8, top to bottom.
const StepCaption StepCaptions[] = {
    {"1. Změna daňové tabulky pro POS", QRect(52, 73, 194, 16)},
    {"2. Změna daňové tabulky pro FBS", QRect(52, 95, 192, 16)},
    {"3. Změna daňových sazeb u služeb pro REC", QRect(52, 117, 249, 16)},
    {"4. Změna základních sazeb DPH v systémových nastaveních", QRect(52, 139, 338, 16)},
    {"5. Přepočet sazby DPH u již pořízených rezervací", QRect(52, 161, 277, 16)},
    {"6. Aktualizace zpracování hotelových účtů - zajištění správné sazby DPH 2012 / 2013",
     QRect(52, 183, 481, 16)},
    {"7. Přechod na nový rok 1.1.2013 u ubytovaných hostů", QRect(52, 205, 305, 16)},
    {"8. Aktualizace systému pro zpracování záloh mezi roky 2012 / 2013", QRect(52, 333, 384, 16)},
};

} // namespace

MainWindow::MainWindow(UpdateSession& session, Messages& messages, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      session_(session), messages_(messages) {
    buildControls();
    button(Button::Main)->setTextColor(Red);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls() {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Velmora DPH 2013 varianta 15% a 21%"));
    setFixedSize(592, 576);
    setFont(uiFont(11));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);

    auto* title = new vlh::ReflectionLabel(this);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setGeometry(375, 8, 209, 40);
    title->setFont(uiFont(21, true));
    title->setReflectionHeight(20);
    title->setLinkColor(Qt::blue);
    title->setHtmlText(QStringLiteral("<B>Velmora <FONT color=\"#FF0000\">DPH 2013</FONT></B>"));

    addLabel(QStringLiteral("stepsHeading"), QStringLiteral("Jednotlivé kroky aktualizace:"),
             QRect(24, 48, 202, 19), 16);
    connectionStatus_ =
        addLabel(QStringLiteral("connectionStatus"), QStringLiteral("aaaaaaaaaaaaaaaaaaaa"),
                 QRect(392, 51, 168, 16), 11);
    connectionStatus_->setGeometry(392, 51, 168, 16); // fixed width, right-aligned
    connectionStatus_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColor(connectionStatus_, QColor(0, 0, 128));

    auto addStepCaption = [this](int step) {
        const StepCaption& caption = StepCaptions[step - 1];
        stepCaptions_[step - 1] = addLabel(QStringLiteral("step%1Caption").arg(step),
                                           QString::fromUtf8(caption.text), caption.geometry, 13);
    };
    for (int step = 1; step <= 7; ++step)
        addStepCaption(step);

    stayingGuestOption_ = new OfficeRadioGroup(this);
    stayingGuestOption_->setObjectName(QStringLiteral("stayingGuestOption"));
    stayingGuestOption_->setGeometry(104, 227, 429, 105);
    stayingGuestOption_->setCaption(
        QStringLiteral("Volba pro zpracování bydlících hostů 1.1.2013"));
    stayingGuestOption_->setItems({
        QStringLiteral("a) Nic nedělat"),
        QStringLiteral("b) Rozdělení pobytů na dva kdy první končí 31.12.2012"),
        QStringLiteral(
            "c) Rozdělení pobytů na dva kdy první končí 31.12.2012 a uzavření 1. pobytu"),
        QStringLiteral("d) uzavření celých pobytů s nastavením DUZP na 31.12.2012"),
    });
    stayingGuestOption_->setItemIndex(0);

    // The last caption stands below the option group.
    addStepCaption(8);

    busyIndicator_ = new CircularProgress(this);
    busyIndicator_->setObjectName(QStringLiteral("busyIndicator"));
    busyIndicator_->setGeometry(500, 73, 60, 60);
    busyIndicator_->setInterval(100);
    busyIndicator_->setEnabled(false);
    busyIndicator_->hide();

    GlowButton* const runAll =
        addButton(QStringLiteral("runAllButton"), QStringLiteral("Spusť aktualizaci"),
                  QRect(52, 361, 481, 41), 16, true);
    GlowButton* const stepSeven =
        addButton(QStringLiteral("stepSevenButton"),
                  QStringLiteral("Spusť pouze krok 7 (lze kdykoli  předem)"),
                  QRect(52, 408, 481, 41), 16, false);
    GlowButton* const stock = addButton(QStringLiteral("stockButton"), StockUpdateCaption,
                                        QRect(52, 453, 481, 41), 16, true);

    progressBar_ = new SmoothProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("progressBar"));
    progressBar_->setGeometry(52, 504, 481, 17);
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);

    GlowButton* const closeButton =
        addButton(QStringLiteral("closeButton"), QStringLiteral("Konec"), QRect(204, 527, 174, 41),
                  13, false);

    buttons_[static_cast<int>(Button::Main)] = runAll;
    buttons_[static_cast<int>(Button::Close)] = closeButton;
    buttons_[static_cast<int>(Button::StepSeven)] = stepSeven;
    buttons_[static_cast<int>(Button::Stock)] = stock;

    // Designer tab order: main button, progress bar, option group, Konec,
    // step 7, stock, and round again to the main button. The progress bar
    // takes no focus, so Tab goes from the main button straight on to the
    // option group. The group is one stop: Tab lands on its selected option
    // and arrow keys move within it, as in any radio group. The group itself
    // stands right before its options, so that coming round from the stock
    // button it does not take a stop of its own before the main button.
    QList<QWidget*> order = {runAll, stayingGuestOption_};
    for (QRadioButton* item : stayingGuestOption_->findChildren<QRadioButton*>())
        order << item;
    order << closeButton << stepSeven << stock;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(runAll, &QPushButton::clicked, this,
            [this] { runHandler([this] { session_.runFullUpdate(*this); }); });
    connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
    connect(stepSeven, &QPushButton::clicked, this,
            [this] { runHandler([this] { session_.runStepSeven(*this); }); });
    connect(stock, &QPushButton::clicked, this,
            [this] { runHandler([this] { session_.runStockUpdate(*this); }); });

    closeButton->setFocus();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QLabel* MainWindow::addLabel(const QString& name, const QString& text, const QRect& geometry,
                             int pixelSize) {
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setFont(uiFont(pixelSize));
    // Labels size themselves to their text, so a face wider than the one the
    // window was drawn for never cuts a caption short.
    label->setGeometry(
        QRect(geometry.topLeft(),
              QSize(qMax(geometry.width(), label->sizeHint().width()), geometry.height())));
    return label;
}

GlowButton* MainWindow::addButton(const QString& name, const QString& text, const QRect& geometry,
                                  int pixelSize, bool bold) {
    auto* button = new GlowButton(text, this);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setFont(uiFont(pixelSize, bold));
    return button;
}

void MainWindow::setVisible(bool visible) {
    QWidget::setVisible(visible);
    if (visible && !appeared_) {
        appeared_ = true;
        // A close asked for before the window first appeared (a signal while
        // the settings box or the connection's notice was open) is carried
        // out now that there is a window to close.
        if (closePending_)
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void MainWindow::showConnectionStatus(bool connected) {
    if (connected) {
        connectionStatus_->setText(QStringLiteral("Database connect OK"));
    } else {
        connectionStatus_->setText(QStringLiteral("Database connect ERROR"));
        showNotice(Notice::ConnectionFailed);
    }
}

void MainWindow::runHandler(const std::function<void()>& body) {
    // A click delivered while a run processes messages must not start a
    // second run over the first.
    if (runDepth_ > 0)
        return;
    ++runDepth_;
    try {
        body();
    } catch (const std::exception& error) {
        --runDepth_;
        showConnectionGained();
        messages_.showErrorBox(this, QString::fromUtf8(error.what()));
        if (closePending_)
            close();
        return;
    }
    --runDepth_;
    showConnectionGained();
    if (closePending_)
        close();
}

void MainWindow::showConnectionGained() {
    // A window that could not connect at its start (the file held, the
    // server down) says so until a run connects.
    if (session_.database().connected())
        connectionStatus_->setText(QStringLiteral("Database connect OK"));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing mid-run would destroy the window under the running procedure:
    // the request is held and carried out as soon as the run ends. Before
    // the window first appears, closing would only hide what is then shown.
    if (runDepth_ > 0 || !appeared_) {
        closePending_ = true;
        event->ignore();
        return;
    }
    closePending_ = false;
    event->accept();
}

void MainWindow::setButtonsEnabled(std::span<const Button> buttons, bool enabled) {
    for (const Button which : buttons)
        button(which)->setEnabled(enabled);
}

void MainWindow::runStarted(Run run) {
    stayingGuestsStop_.reset();
    proceduresMissingShown_ = false;
    lostLogLinesBeforeRun_ = session_.log().lostLineCount();
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        enabledBeforeRun_[i] = buttons_[i]->isEnabled();
    // Step 7 alone leaves every button as it is.
    if (run != Run::StayingGuestsAlone)
        setButtonsEnabled(AllButtons, false);
}

void MainWindow::notice(Notice notice) {
    showNotice(notice);
}

void MainWindow::workDone(Run run, int failedStatements) {
    // A run whose statements failed is not reported as done: the operator
    // would close the program on a database that was not updated.
    if (run == Run::StayingGuestsAlone && proceduresMissingShown_) {
        // Its notice said what there is to say: nothing was sent.
    } else if (failedStatements > 0) {
        QStringList lines = failedStatementsNoticeLines(failedStatements);
        if (stayingGuestsStop_)
            lines << stayingGuestsStoppedNoticeLines(stayingGuestsStop_->first,
                                                     stayingGuestsStop_->second);
        showNoticeLines(lines);
    } else
        showNotice(run == Run::StockAndBanquets ? Notice::StockAndBanquetsCompleted
                                                : Notice::UpdateCompleted);
    // The final notice sends nobody to the log; a log that lost lines of
    // this run is said after it, as the unattended run says it on standard
    // error.
    if (session_.log().lostLineCount() > lostLogLinesBeforeRun_)
        messages_.showErrorBox(this, RunOutcome::logLinesLostMessage(session_.log().path()));
}

void MainWindow::progressTotal(int total) {
    progressBar_->setMaximum(total);
}

void MainWindow::progress(int done) {
    progressBar_->setValue(done);
}

void MainWindow::working(bool working) {
    busyIndicator_->setVisible(working);
    busyIndicator_->setEnabled(working);
}

void MainWindow::stepStarted(int) {}

void MainWindow::stepEnded(int step, int failedStatements) {
    // A caption turns green only for a step that went through; a failed one
    // stays red until a later run carries the step through.
    if (step >= 1 && step <= int(stepCaptions_.size()))
        setTextColor(stepCaptions_[step - 1],
                     failedStatements > 0 ? StepFailedColor : StepDoneColor);
    showConnectionGained();
    QCoreApplication::processEvents();
}

void MainWindow::guestGroupDone() {
    QCoreApplication::processEvents();
}

void MainWindow::stayingGuestsStopped(const QString& group, const QString& reason) {
    stayingGuestsStop_ = std::make_pair(group, reason);
}

void MainWindow::stayingGuestsNeedProcedures(const QStringList& missing) {
    proceduresMissingShown_ = true;
    showNoticeLines(stayingGuestsNeedProceduresNoticeLines(missing));
}

int MainWindow::stayingGuestOption() const {
    return stayingGuestOption_->itemIndex();
}

MainWindow::OthersAttachedChoice MainWindow::othersAttached(const QList<OtherAttachment>& others) {
    return OtherAttachmentsBox(others, this).ask();
}

MainWindow::OthersAttachedChoice MainWindow::othersUnseen(const QString& user) {
    return OtherAttachmentsBox(user, this).ask();
}

MainWindow::OthersAttachedChoice MainWindow::othersNotLooked(const QString& why) {
    return OtherAttachmentsBox(OtherAttachmentsBox::LookFailed{why}, this).ask();
}

void MainWindow::runEnded(Run run, const Outcome& outcome) {
    if (outcome.end == Outcome::End::Cancelled) {
        // Nothing was sent: the window is left as the run found it.
        for (std::size_t i = 0; i < buttons_.size(); ++i)
            buttons_[i]->setEnabled(enabledBeforeRun_[i]);
        return;
    }
    if (outcome.end == Outcome::End::HeldElsewhere) {
        // Stopped part-way: the buttons come back, to run again once the
        // other run is over, or to leave.
        setButtonsEnabled(AllButtons, true);
        return;
    }
    switch (run) {
    case Run::Full:
        // "Konec" now stands out, and the stock button stays disabled until
        // the program is started anew. The main button keeps its red text
        // while the update still has to be run again.
        button(Button::Main)->setTextColor(outcome.failedStatements > 0 ? Red : Black);
        button(Button::Close)->setTextColor(Red);
        setButtonsEnabled(ButtonsBackAfterFullRun, true);
        return;
    case Run::StockAndBanquets:
        setButtonsEnabled(AllButtons, true);
        return;
    case Run::StayingGuestsAlone:
        return;
    }
}

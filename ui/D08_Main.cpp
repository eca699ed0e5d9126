/*
 * Builds the main update window and connects it to the update procedures. The constructor lays out
 * the controls and reads the connection settings. The first show opens the database, and each
 * action button runs its procedure through runHandler with context_ and the group query. The
 * procedures report back through the UpdateView overrides, which map buttons, step numbers and
 * script ids onto the widgets built here. runDepth_ and closePending_ are shared by runHandler and
 * closeEvent, so a close requested mid-run waits until the run ends.
 */
#include "D08_Main.h"

#include "ConnectionSettings.h"
#include "D08_Info.h"
#include "FullUpdateRun.h"
#include "Messages.h"
#include "StayingGuests.h"
#include "StockAndBanquetsUpdate.h"
#include "UiFont.h"

#include "circularprogress.h"
#include "glowbutton.h"
#include "officeradiogroup.h"
#include "reflection_label.h"
#include "smoothprogressbar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>

namespace {

const QColor Red(255, 0, 0);

// Changes only the WindowText role, which is the role QLabel draws its text with.
void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

} // namespace

// Members initialise in declaration order, so Database1 exists before Q and QueryPobyty take it,
// and context_, declared last, gets a complete runner. Controls are built before FormCreate,
// because FormCreate colours the main button and may show a box over this window.
TFormD08Main::TFormD08Main(const QString& programDir, const RunLog& log, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Q(Database1, log),
      QueryPobyty(Database1, QString::fromLatin1(StayingGuests::GroupQuerySql)), context_{Q, log,
                                                                                          *this} {
    buildControls();
    FormCreate(programDir);
}

TFormD08Main::~TFormD08Main() = default;

void TFormD08Main::buildControls() {
    setObjectName(QStringLiteral("FormD08Main"));
    setWindowTitle(QStringLiteral("Velmora DPH 2013 varianta 15% a 21%"));
    setFixedSize(592, 576);
    setFont(uiFont(11));
    QPalette palette = this->palette();
    // The window background takes the button colour, and auto-fill makes Qt actually paint it.
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);

    AdvReflectionLabel1 = new ReflectionLabel(this);
    AdvReflectionLabel1->setObjectName(QStringLiteral("AdvReflectionLabel1"));
    AdvReflectionLabel1->setGeometry(375, 8, 209, 40);
    AdvReflectionLabel1->setFont(uiFont(21, true));
    AdvReflectionLabel1->setReflectionHeight(20);
    AdvReflectionLabel1->setLinkColor(Qt::blue);
    AdvReflectionLabel1->setHtmlText(
        QStringLiteral("<B>Velmora <FONT color=\"#FF0000\">DPH 2013</FONT></B>"));

    Label1 = addLabel(QStringLiteral("Label1"), QStringLiteral("Jednotlivé kroky aktualizace:"),
                      QRect(24, 48, 202, 19), 16);
    // The placeholder text is replaced by FormShow with the connection status.
    Label10 = addLabel(QStringLiteral("Label10"), QStringLiteral("aaaaaaaaaaaaaaaaaaaa"),
                       QRect(392, 51, 168, 16), 11);
    // This resets any widening addLabel made, so the status stays right-aligned in a fixed box
    // that ends at x 560.
    Label10->setGeometry(392, 51, 168, 16); // fixed width, right-aligned
    Label10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColor(Label10, QColor(0, 0, 128));

    // These captions, Label2 to Label9, are steps 1 to 8 for stepLabel and setStepColor.
    Label2 = addLabel(QStringLiteral("Label2"), QStringLiteral("1. Změna daňové tabulky pro POS"),
                      QRect(52, 73, 194, 16), 13);
    Label3 = addLabel(QStringLiteral("Label3"), QStringLiteral("2. Změna daňové tabulky pro FBS"),
                      QRect(52, 95, 192, 16), 13);
    Label4 = addLabel(QStringLiteral("Label4"),
                      QStringLiteral("3. Změna daňových sazeb u služeb pro REC"),
                      QRect(52, 117, 249, 16), 13);
    Label5 = addLabel(QStringLiteral("Label5"),
                      QStringLiteral("4. Změna základních sazeb DPH v systémových nastaveních"),
                      QRect(52, 139, 338, 16), 13);
    Label6 = addLabel(QStringLiteral("Label6"),
                      QStringLiteral("5. Přepočet sazby DPH u již pořízených rezervací"),
                      QRect(52, 161, 277, 16), 13);
    Label7 = addLabel(
        QStringLiteral("Label7"),
        QStringLiteral("6. Aktualizace zpracování hotelových účtů - zajištění správné sazby DPH "
                       "2012 / 2013"),
        QRect(52, 183, 481, 16), 13);
    Label8 = addLabel(QStringLiteral("Label8"),
                      QStringLiteral("7. Přechod na nový rok 1.1.2013 u ubytovaných hostů"),
                      QRect(52, 205, 305, 16), 13);

    AdvOfficeRadioGroup1 = new OfficeRadioGroup(this);
    AdvOfficeRadioGroup1->setObjectName(QStringLiteral("AdvOfficeRadioGroup1"));
    AdvOfficeRadioGroup1->setGeometry(104, 227, 429, 105);
    AdvOfficeRadioGroup1->setCaption(
        QStringLiteral("Volba pro zpracování bydlících hostů 1.1.2013"));
    AdvOfficeRadioGroup1->setItems({
        QStringLiteral("a) Nic nedělat"),
        QStringLiteral("b) Rozdělení pobytů na dva kdy první končí 31.12.2012"),
        QStringLiteral(
            "c) Rozdělení pobytů na dva kdy první končí 31.12.2012 a uzavření 1. pobytu"),
        QStringLiteral("d) uzavření celých pobytů s nastavením DUZP na 31.12.2012"),
    });
    // Index 0 selects option a; stayingGuestOption returns this index, from 0 to 3.
    AdvOfficeRadioGroup1->setItemIndex(0);

    // Step 8's caption sits below the option group, so it is created after the group.
    Label9 = addLabel(
        QStringLiteral("Label9"),
        QStringLiteral("8. Aktualizace systému pro zpracování záloh mezi roky 2012 / 2013"),
        QRect(52, 333, 384, 16), 13);

    // Stays hidden and disabled until setBusy(true).
    AdvCircularProgress1 = new CircularProgress(this);
    AdvCircularProgress1->setObjectName(QStringLiteral("AdvCircularProgress1"));
    AdvCircularProgress1->setGeometry(500, 73, 60, 60);
    AdvCircularProgress1->setInterval(100);
    AdvCircularProgress1->setEnabled(false);
    AdvCircularProgress1->hide();

    auto addButton = [this](const QString& name, const QString& text, const QRect& geometry,
                            int pixelSize, bool bold) {
        auto* b = new GlowButton(text, this);
        b->setObjectName(name);
        b->setGeometry(geometry);
        b->setFont(uiFont(pixelSize, bold));
        return b;
    };
    AdvGlowButton1 =
        addButton(QStringLiteral("AdvGlowButton1"), QStringLiteral("Spusť aktualizaci"),
                  QRect(52, 361, 481, 41), 16, true);
    AdvGlowButton3 = addButton(QStringLiteral("AdvGlowButton3"),
                               QStringLiteral("Spusť pouze krok 7 (lze kdykoli  předem)"),
                               QRect(52, 408, 481, 41), 16, false);
    AdvGlowButton4 =
        addButton(QStringLiteral("AdvGlowButton4"),
                  QStringLiteral("Aktualizace DPH u skladových položek a rautů po 1.1.2013"),
                  QRect(52, 453, 481, 41), 16, true);

    AdvProgress1 = new SmoothProgressBar(this);
    AdvProgress1->setObjectName(QStringLiteral("AdvProgress1"));
    AdvProgress1->setGeometry(52, 504, 481, 17);
    // The range of 0 to 100 holds only until a procedure calls setProgressMaximum.
    AdvProgress1->setRange(0, 100);
    AdvProgress1->setValue(0);

    AdvGlowButton2 = addButton(QStringLiteral("AdvGlowButton2"), QStringLiteral("Konec"),
                               QRect(204, 527, 174, 41), 13, false);

    // Designer tab order: main button, progress, option group, Konec, step 7, stock.
    // The group takes the focus through its items.
    QWidget* previous = AdvGlowButton1;
    // The options join the chain in the order findChildren returns them, and the chain then
    // continues with Konec, step 7 and stock.
    for (QRadioButton* item : AdvOfficeRadioGroup1->findChildren<QRadioButton*>()) {
        setTabOrder(previous, item);
        previous = item;
    }
    setTabOrder(previous, AdvGlowButton2);
    setTabOrder(AdvGlowButton2, AdvGlowButton3);
    setTabOrder(AdvGlowButton3, AdvGlowButton4);

    // The hidden, read-only memos hold the server scripts; scriptText reads them back.
    MemoREC_PoklDenikInsert2 = addMemo(ServerScript::PoklDenikInsert2);
    MemoREC_DPH_UzavreniUctu = addMemo(ServerScript::UzavreniUctu);
    MemoREC_DPH_UZAVRENIVSECHUCTU = addMemo(ServerScript::UzavreniVsechUctu);
    MemoREC_DPH_DeleniPobytu = addMemo(ServerScript::DeleniPobytu);
    MemoREC_CHECKHEAD_DPH_TRIGGER = addMemo(ServerScript::CheckHeadDphTrigger);

    // The three procedure buttons go through runHandler, which blocks a second run. Konec calls
    // close() directly, and closeEvent defers that while a run is in progress.
    connect(AdvGlowButton1, &QPushButton::clicked, this,
            [this] { runHandler([this] { AdvGlowButton1Click(); }); });
    connect(AdvGlowButton2, &QPushButton::clicked, this, [this] { AdvGlowButton2Click(); });
    connect(AdvGlowButton3, &QPushButton::clicked, this,
            [this] { runHandler([this] { AdvGlowButton3Click(); }); });
    connect(AdvGlowButton4, &QPushButton::clicked, this,
            [this] { runHandler([this] { AdvGlowButton4Click(); }); });

    AdvGlowButton2->setFocus();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// For example, a requested width of 194 with a hint of 210 gives a width of 210; the height always
// stays as given.
QLabel* TFormD08Main::addLabel(const QString& name, const QString& text, const QRect& geometry,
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

// The memo's object name and text both come from the script id, with the lines joined by newlines.
QPlainTextEdit* TFormD08Main::addMemo(ServerScript script) {
    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(serverScriptMemoName(script));
    memo->setPlainText(serverScriptLines(script).join(QLatin1Char('\n')));
    memo->setReadOnly(true);
    memo->hide();
    return memo;
}

void TFormD08Main::FormCreate(const QString& programDir) {
    AdvGlowButton1->setTextColor(Red);
    // An empty result means there is nothing to report; otherwise the returned text is shown in
    // the settings box.
    const QString box = LoadConnectionSettings(Database1, programDir);
    if (!box.isEmpty())
        Messages::showSettingsBox(this, box);
}

void TFormD08Main::setVisible(bool visible) {
    // The show handler runs before the window appears, so that a failed
    // connection's notice comes first.
    if (visible && !shown_) {
        // shown_ limits the connection attempt to the first show, so hiding and showing the window
        // again does not reconnect.
        shown_ = true;
        FormShow();
    }
    QWidget::setVisible(visible);
}

void TFormD08Main::FormShow() {
    // Any exception from open(), of any type, counts as a failed connection. Notice 4 is then
    // shown modally, unless in automatic mode, before the window appears.
    try {
        Database1.open();
        Label10->setText(QStringLiteral("Database connect OK"));
    } catch (...) {
        Label10->setText(QStringLiteral("Database connect ERROR"));
        ShowNotice(4);
    }
}

void TFormD08Main::runHandler(const std::function<void()>& body) {
    // A click delivered while a run processes messages must not start a
    // second run over the first.
    if (runDepth_ > 0)
        return;
    // Both paths decrement runDepth_ before they show the box or close, so a close that arrives
    // during the error box, or the pending one, is accepted instead of held again. Only
    // std::exception is caught here.
    ++runDepth_;
    try {
        body();
    } catch (const std::exception& error) {
        --runDepth_;
        Messages::showErrorBox(this, QString::fromUtf8(error.what()));
        if (closePending_)
            close();
        return;
    }
    --runDepth_;
    if (closePending_)
        close();
}

void TFormD08Main::closeEvent(QCloseEvent* event) {
    // Closing mid-run would destroy the window under the running procedure:
    // the request is held and carried out as soon as the run ends.
    if (runDepth_ > 0) {
        closePending_ = true;
        event->ignore();
        return;
    }
    // Accepting clears the flag, so a later run does not close the window again on its own.
    closePending_ = false;
    event->accept();
}

void TFormD08Main::AdvGlowButton1Click() {
    FullUpdateRun(context_, QueryPobyty).run();
}

void TFormD08Main::AdvGlowButton2Click() {
    close();
}

void TFormD08Main::AdvGlowButton3Click() {
    runStepSevenAlone(context_, QueryPobyty);
}

void TFormD08Main::AdvGlowButton4Click() {
    StockAndBanquetsUpdate(context_).run();
}

// Maps the procedures' Button values onto the four glow buttons.
GlowButton* TFormD08Main::button(Button which) const {
    switch (which) {
    case Button::Main:
        return AdvGlowButton1;
    case Button::Close:
        return AdvGlowButton2;
    case Button::StepSeven:
        return AdvGlowButton3;
    case Button::Stock:
        return AdvGlowButton4;
    }
    return nullptr;
}

QLabel* TFormD08Main::stepLabel(int step) const {
    // Step n maps to entry n-1, so step 1 gives Label2 and step 8 gives Label9. Steps outside 1 to
    // 8 give nullptr, and setStepColor then does nothing.
    QLabel* const labels[] = {Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9};
    return step >= 1 && step <= 8 ? labels[step - 1] : nullptr;
}

void TFormD08Main::setButtonEnabled(Button which, bool enabled) {
    button(which)->setEnabled(enabled);
}

void TFormD08Main::setButtonTextColor(Button which, const QColor& color) {
    button(which)->setTextColor(color);
}

void TFormD08Main::setStepColor(int step, const QColor& color) {
    if (QLabel* label = stepLabel(step))
        setTextColor(label, color);
}

void TFormD08Main::setProgressMaximum(int maximum) {
    AdvProgress1->setMaximum(maximum);
}

void TFormD08Main::setProgressPosition(int position) {
    AdvProgress1->setValue(position);
}

// The indicator is shown and enabled together, which starts and stops its animation with its
// visibility.
void TFormD08Main::setBusy(bool busy) {
    AdvCircularProgress1->setVisible(busy);
    AdvCircularProgress1->setEnabled(busy);
}

void TFormD08Main::processPendingEvents() {
    // Pumping events here lets clicks and close requests arrive mid-run, which is why runHandler
    // and closeEvent guard against them.
    QCoreApplication::processEvents();
}

void TFormD08Main::showNotice(int kind) {
    ShowNotice(static_cast<unsigned>(kind));
}

int TFormD08Main::stayingGuestOption() const {
    return AdvOfficeRadioGroup1->itemIndex();
}

QString TFormD08Main::scriptText(ServerScript script) const {
    // The array is indexed by the ServerScript value, so its order follows the enum's numbering,
    // not the order the memos were created in above.
    const QPlainTextEdit* memos[] = {MemoREC_PoklDenikInsert2, MemoREC_DPH_DeleniPobytu,
                                     MemoREC_DPH_UzavreniUctu, MemoREC_DPH_UZAVRENIVSECHUCTU,
                                     MemoREC_CHECKHEAD_DPH_TRIGGER};
    const QPlainTextEdit* memo = memos[static_cast<int>(script)];
    return joinScriptLines(memo->toPlainText().split(QLatin1Char('\n')));
}

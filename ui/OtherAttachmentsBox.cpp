/*
 * Builds the modal box that asks the operator how to go on when other clients are attached to the
 * database, when attachments cannot be seen for a user, or when the query about them failed. The
 * three public constructors delegate to the base constructor, which provides the fixed frame, the
 * heading label and the centring. Each then sets its two heading lines, adds its own body widget,
 * and calls addButtons last. ask runs the dialog and maps the code passed to done() onto a Choice,
 * and anything that is not one of the two extra codes counts as cancelling.
 */
#include "ui/OtherAttachmentsBox.h"

#include "ui/UiFont.h"

#include "text/CzechText.h"
#include "text/OneLine.h"
#include "ui/html/HtmlLabel.h"
#include "ui/widgets/GlowButton.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTreeWidget>

namespace {

// The layout is in fixed pixels. Buttons 41 high at the top 272 end at 313, inside the box height
// of 330.
constexpr int BoxWidth = 640;
constexpr int BoxHeight = 330;
constexpr int ButtonTop = 272;
constexpr int ButtonWidth = 174;
constexpr int ButtonGap = 19;

// The result codes of exec() besides Rejected, which is Zrušit.
enum ResultCode { LookAgainCode = QDialog::Accepted + 1, GoOnCode };

} // namespace

// The heading sits from 12 to 76, above each variant's body, which starts at 84 or 96.
OtherAttachmentsBox::OtherAttachmentsBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("otherAttachmentsBox"));
    setWindowTitle(QStringLiteral("Velmora DPH 2013"));
    setFixedSize(BoxWidth, BoxHeight);
    setFont(uiFont(11));

    heading_ = new vlh::HtmlLabel(this);
    heading_->setObjectName(QStringLiteral("attachmentsHeading"));
    heading_->setGeometry(8, 12, BoxWidth - 16, 64);
    heading_->setFont(uiFont(16));
    heading_->setWordWrap(true);
    heading_->setLineSpacing(0);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

OtherAttachmentsBox::OtherAttachmentsBox(const QList<OtherAttachment>& others, QWidget* parent)
    : OtherAttachmentsBox(parent) {
    // The singular or plural sentence is chosen by the number of attachments: exactly one gives
    // the singular.
    setHeading(others.size() == 1 ? QStringLiteral("K databázi je připojen další klient.")
                                  : QStringLiteral("K databázi jsou připojeni další klienti."),
               QStringLiteral("Ukončete na uvedených počítačích aplikaci Velmora "
                              "a stiskněte „Zkontrolovat znovu“."));

    // The list takes no selection and no focus, so keyboard input stays with the buttons.
    auto* list = new QTreeWidget(this);
    list->setObjectName(QStringLiteral("attachmentsList"));
    list->setGeometry(12, 84, BoxWidth - 24, 172);
    list->setFont(uiFont(13));
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setHeaderLabels({QStringLiteral("Uživatel"), QStringLiteral("Počítač / adresa"),
                           QStringLiteral("Program"), QStringLiteral("Připojen od")});
    // Each item is created with the list as its parent, which adds it as a row; the loop yields
    // one row per attachment, in the given order.
    for (const OtherAttachment& other : others)
        new QTreeWidgetItem(list, {other.user, attachmentAddressText(other),
                                   attachmentProcessText(other), sinceText(other.since)});
    // Columns are sized only after all rows exist, so the widest cell of each column sets its
    // width.
    for (int column = 0; column < list->columnCount(); ++column)
        list->resizeColumnToContents(column);
    addButtons(true);
}

OtherAttachmentsBox::OtherAttachmentsBox(const QString& unseeingUser, QWidget* parent)
    : OtherAttachmentsBox(parent) {
    setHeading(QStringLiteral("Nelze ověřit, zda je aplikace Velmora všude ukončena."),
               QStringLiteral("Ověřte to na všech počítačích sami."));

    // Appending the period guarantees at least one character, so why[0] exists even when the text
    // is empty; that first character is then upper-cased.
    QString why = attachmentsUnseenText(unseeingUser) + QLatin1Char('.');
    why[0] = why[0].toUpper();
    auto* text = new QLabel(why, this);
    text->setObjectName(QStringLiteral("attachmentsUnseen"));
    text->setGeometry(24, 96, BoxWidth - 48, 150);
    text->setFont(uiFont(15));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // This variant offers only Pokračovat and Zrušit.
    addButtons(false);
}

OtherAttachmentsBox::OtherAttachmentsBox(const LookFailed& failed, QWidget* parent)
    : OtherAttachmentsBox(parent) {
    setHeading(QStringLiteral("Nelze zjistit, kdo další je k databázi připojen."),
               QStringLiteral("Ověřte na všech počítačích, že je aplikace Velmora ukončena."));

    auto* text =
        new QLabel(QStringLiteral("Server neodpověděl na dotaz na připojení k databázi: ") +
                       oneLine(failed.why, 400),
                   this);
    text->setObjectName(QStringLiteral("attachmentsNotLooked"));
    text->setGeometry(24, 96, BoxWidth - 48, 150);
    text->setFont(uiFont(13));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    addButtons(true);
}

void OtherAttachmentsBox::setHeading(const QString& emphasis, const QString& rest) {
    // The first line opens a centred paragraph with the emphasis in bold red, and the second ends
    // the paragraph.
    heading_->setHtmlText({QStringLiteral("<P align=\"center\"><B><FONT color=\"#FF0000\">") +
                               emphasis + QStringLiteral("</FONT></B><br>"),
                           rest + QStringLiteral("</P>")});
}

void OtherAttachmentsBox::addButtons(bool withLookAgain) {
    struct Action {
        const char* name;
        const char* text;
        int result;
    };
    QList<Action> actions;
    if (withLookAgain)
        actions.append({"lookAgainButton", "Zkontrolovat znovu", LookAgainCode});
    actions.append({"goOnButton", "Pokračovat", GoOnCode});
    actions.append({"cancelButton", "Zrušit", QDialog::Rejected});

    // Three buttons give 3*174 + 2*19 = 560, so the left edge is (640-560)/2 = 40. Two buttons
    // give 367, so the left edge is 273/2 = 136.
    const int rowWidth = int(actions.size()) * ButtonWidth + int(actions.size() - 1) * ButtonGap;
    int left = (BoxWidth - rowWidth) / 2;
    for (const Action& action : actions) {
        auto* button = new GlowButton(QString::fromUtf8(action.text), this);
        button->setObjectName(QLatin1String(action.name));
        button->setGeometry(left, ButtonTop, ButtonWidth, 41);
        button->setFont(uiFont(13));
        const int result = action.result;
        // result is captured by value, so each button ends exec with its own action's code.
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        if (result == QDialog::Rejected) {
            // Cancelling is what a stray Enter does.
            button->setDefault(true);
            // With Zrušit as the default button and holding focus, Enter pressed right away
            // cancels.
            button->setFocus();
        }
        left += ButtonWidth + ButtonGap;
    }
}

OtherAttachmentsBox::Choice OtherAttachmentsBox::ask() {
    // Rejected, Escape and the title-bar close button all reach default, and so give Cancel.
    switch (exec()) {
    case LookAgainCode:
        return Choice::LookAgain;
    case GoOnCode:
        return Choice::GoOn;
    default:
        return Choice::Cancel;
    }
}

QString OtherAttachmentsBox::sinceText(const QDateTime& since) {
    return operatorDateTime(since);
}

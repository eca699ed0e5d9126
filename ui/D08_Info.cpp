/*
 * Builds a fixed-size notice dialog that holds a rich-text label and an OK button. The text is set
 * through setNoticeLines, which shrinks the font until the laid-out text fits the label.
 * ShowNotice creates a dialog, fills it with the lines for a notice kind, runs it modally, and
 * then schedules its deletion.
 */
#include "D08_Info.h"

#include "NoticeTexts.h"
#include "RunMode.h"
#include "UiFont.h"

#include "glowbutton.h"
#include "html_label.h"
#include "html_paint.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

TFormD08Info::TFormD08Info(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FormD08Info"));
    setWindowTitle(QStringLiteral("Velmora DPH 2012"));
    setFixedSize(540, 227);
    setFont(uiFont(11));

    // The label's 137-pixel height is the limit setNoticeLines measures the text against.
    DBHTMLabel1 = new HtmlLabel(this);
    DBHTMLabel1->setObjectName(QStringLiteral("DBHTMLabel1"));
    DBHTMLabel1->setGeometry(8, 16, 514, 137);
    DBHTMLabel1->setFont(uiFont(19));
    DBHTMLabel1->setWordWrap(true);
    DBHTMLabel1->setLineSpacing(0);

    AdvGlowButton2 = new GlowButton(QStringLiteral("OK"), this);
    AdvGlowButton2->setObjectName(QStringLiteral("AdvGlowButton2"));
    AdvGlowButton2->setGeometry(180, 171, 174, 41);
    AdvGlowButton2->setFont(uiFont(13));
    AdvGlowButton2->setDefault(true);
    AdvGlowButton2->setFocus();
    connect(AdvGlowButton2, &QPushButton::clicked, this, &TFormD08Info::AdvGlowButton2Click);

    // Centres the dialog on the primary screen's free area; with no screen it keeps Qt's default
    // position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// With WA_DeleteOnClose off, close() only hides the dialog, which ends exec() in ShowNotice while
// the object stays alive.
void TFormD08Info::AdvGlowButton2Click() {
    close();
}

namespace {

// The lowest pixel of drawn text when the label had all the room it wants.
int textBottom(const HtmlLabel& label) {
    // The near-unlimited height keeps the layout from clipping, so the measured bottom shows how
    // far the text really reaches; a text with only blank items gives 0.
    const QRect tall(0, 0, label.width(), 100000);
    const vlh::html::QtTextMetrics metrics(&label);
    const vlh::html::Layout layout = vlh::html::layoutHtml(
        vlh::html::assembleLabelText(label.htmlText()), tall, label.renderStyle(), metrics);
    int bottom = 0;
    for (const vlh::html::LayoutItem& item : layout.itemsOfKind(vlh::html::ItemKind::Text))
        if (!item.text.trimmed().isEmpty())
            bottom = qMax(bottom, item.rect.bottom());
    return bottom;
}

} // namespace

void TFormD08Info::setNoticeLines(const QStringList& lines, const QString& family) {
    constexpr int DesignedPixelSize = 19;
    constexpr int SmallestPixelSize = 12;
    DBHTMLabel1->setHtmlText(lines);
    // Tries sizes from 19 down to 12 and keeps the first one that fits: if the text ends at 150 at
    // size 19 and at 130 at size 18, size 18 stays. If no size fits, the loop still ends at 12.
    for (int size = DesignedPixelSize; size >= SmallestPixelSize; --size) {
        QFont font(family);
        font.setPixelSize(size);
        DBHTMLabel1->setFont(font);
        if (textBottom(*DBHTMLabel1) < DBHTMLabel1->height())
            break;
    }
}

void ShowNotice(unsigned kind) {
    // In automatic mode no dialog is created, so no notice ever blocks an unattended run.
    if (automaticMode())
        return;
    auto* dialog = new TFormD08Info(nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setNoticeLines(noticeLines(kind));
    dialog->exec();
    // Released once the GUI has handled what is already waiting, never inside
    // one of the dialog's own handlers.
    dialog->deleteLater();
}

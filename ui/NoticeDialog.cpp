/*
 * Builds the fixed-size notice dialog, a formatted label above an OK button, and the functions
 * that show it modally. setNoticeLines sets the text first and then picks a font size by laying
 * the text out without a height limit and comparing its lowest drawn pixel with the label's
 * height. showNoticeLines creates the dialog, runs it to completion, and frees it afterwards.
 */
#include "ui/NoticeDialog.h"

#include "ui/NoticeTexts.h"
#include "ui/UiFont.h"

#include "ui/html/HtmlLabel.h"
#include "ui/html/HtmlPaint.h"
#include "ui/widgets/GlowButton.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

NoticeDialog::NoticeDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("noticeDialog"));
    setWindowTitle(QStringLiteral("Velmora DPH 2012"));
    setFixedSize(540, 227);
    setFont(uiFont(11));

    text_ = new HtmlLabel(this);
    text_->setObjectName(QStringLiteral("noticeText"));
    text_->setGeometry(8, 16, 514, 137);
    text_->setFont(uiFont(19));
    text_->setWordWrap(true);
    text_->setLineSpacing(0);

    auto* okButton = new GlowButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(180, 171, 174, 41);
    okButton->setFont(uiFont(13));
    okButton->setDefault(true);
    okButton->setFocus();
    // Closing the dialog from OK is what makes exec return in showNoticeLines.
    connect(okButton, &QPushButton::clicked, this, &QDialog::close);

    // The dialog is centred on the primary screen's free area; without a screen it keeps its
    // default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

namespace {

// The lowest pixel of drawn text when the label had all the room it wants.
int textBottom(const HtmlLabel& label) {
    // A height of 100000 keeps the layout from clipping anything, so the measured bottom is where
    // the whole text ends.
    const QRect tall(0, 0, label.width(), 100000);
    const vlh::html::QtTextMetrics metrics(&label);
    const vlh::html::Layout layout = vlh::html::layoutHtml(
        vlh::html::assembleLabelText(label.htmlText()), tall, label.renderStyle(), metrics);
    int bottom = 0;
    // Only items with visible characters count, so blank lines and trailing breaks do not push the
    // bottom down; with no text at all the result is 0.
    for (const vlh::html::LayoutItem& item : layout.itemsOfKind(vlh::html::ItemKind::Text))
        if (!item.text.trimmed().isEmpty())
            bottom = qMax(bottom, item.rect.bottom());
    return bottom;
}

} // namespace

void NoticeDialog::setNoticeLines(const QStringList& lines, const QString& family) {
    constexpr int DesignedPixelSize = 19;
    constexpr int SmallestPixelSize = 12;
    text_->setHtmlText(lines);
    // Sizes run from 19 down to 12. For example, if the text ends at pixel 150 at 19 px in the
    // 137-pixel label, 18 is tried next. If nothing fits, the loop ends at 12.
    for (int size = DesignedPixelSize; size >= SmallestPixelSize; --size) {
        QFont font(family);
        font.setPixelSize(size);
        text_->setFont(font);
        if (textBottom(*text_) < text_->height())
            break;
    }
}

void showNotice(Notice notice) {
    showNoticeLines(noticeLines(notice));
}

void showNoticeLines(const QStringList& lines) {
    auto* dialog = new NoticeDialog(nullptr);
    // Without delete-on-close the dialog still exists when exec returns, so deleteLater frees it.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setNoticeLines(lines);
    dialog->exec();
    // Released once the GUI has handled what is already waiting, never inside
    // one of the dialog's own handlers.
    dialog->deleteLater();
}

/*
 * Polls the application's active modal widget on a timer and answers the two kinds of modal window
 * a test can raise. A notice dialog is recorded into seen and closed with its OK button. A box of
 * other attachments is recorded into boxes and then handed to onAttachmentsBox, or rejected if no
 * callback is set. Each record is appended before the callback or the close, so a callback can
 * already read its own entry.
 */
#include "ModalWatcher.h"

#include "ui/NoticeDialog.h"
#include "ui/NoticeTexts.h"
#include "ui/OtherAttachmentsBox.h"

#include "ui/html/HtmlLabel.h"
#include "ui/widgets/GlowButton.h"

#include <QApplication>

#include <QLabel>
#include <QTreeWidget>
#include <algorithm>

ModalWatcher::ModalWatcher(QWidget* mainWindow) : main_(mainWindow) {
    connect(&timer_, &QTimer::timeout, this, &ModalWatcher::poll);
    // The 5 ms timer keeps firing while a dialog runs its own nested event loop, which is how a
    // blocking modal call gets answered from inside it.
    timer_.start(5);
}

void ModalWatcher::answerBox(OtherAttachmentsBox& box) {
    SeenBox s;
    if (const auto* list = box.findChild<QTreeWidget*>(QStringLiteral("attachmentsList")))
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            QStringList columns;
            for (int column = 0; column < list->columnCount(); ++column)
                columns << list->topLevelItem(row)->text(column);
            s.attachments << columns.join(QStringLiteral(" | "));
        }
    if (const auto* text = box.findChild<QLabel*>(QStringLiteral("attachmentsUnseen")))
        s.unseenText = text->text();
    if (const auto* text = box.findChild<QLabel*>(QStringLiteral("attachmentsNotLooked")))
        s.notLookedText = text->text();
    QList<GlowButton*> buttons = box.findChildren<GlowButton*>();
    // The sort by x position gives captions left to right, whatever order findChildren returns
    // them in.
    std::sort(buttons.begin(), buttons.end(),
              [](const GlowButton* a, const GlowButton* b) { return a->x() < b->x(); });
    for (const GlowButton* button : buttons) {
        s.buttons << button->text();
        if (button->isDefault())
            s.defaultButton = button->text();
    }
    boxes.append(s);
    if (onAttachmentsBox)
        onAttachmentsBox(box);
    else
        box.reject();
}

void ModalWatcher::poll() {
    if (auto* box = qobject_cast<OtherAttachmentsBox*>(QApplication::activeModalWidget())) {
        // A box that is not yet visible is left alone, and the next tick tries again. The return
        // still keeps it from being treated as a notice.
        if (box->isVisible())
            answerBox(*box);
        return;
    }
    auto* dialog = qobject_cast<NoticeDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible())
        return;
    const auto* text = dialog->findChild<vlh::HtmlLabel*>(QStringLiteral("noticeText"));
    auto* ok = dialog->findChild<GlowButton*>(QStringLiteral("okButton"));
    // qFatal aborts the whole test process, because a dialog without these controls could never be
    // closed.
    if (!text || !ok)
        qFatal("the notice dialog has no noticeText or no okButton");
    // mainWindowVisible is false when the watcher was built without a main window.
    seen.append({text->htmlText(), text->plainText(), main_ != nullptr && main_->isVisible()});
    if (onNotice)
        onNotice();
    ok->click();
}

QList<int> noticeKinds(const QList<ModalWatcher::Seen>& seen) {
    QList<int> kinds;
    for (const auto& s : seen) {
        int kind = 0;
        // The kind is k + 1 for the last matching notice, so lines equal to
        // noticeLines(AllNotices[1]) give 2. Lines that match no notice keep 0.
        for (std::size_t k = 0; k < AllNotices.size(); ++k)
            if (noticeLines(AllNotices[k]) == s.lines)
                kind = int(k) + 1;
        kinds.append(kind);
    }
    return kinds;
}

#include "ModalWatcher.h"

#include "NoticeDialog.h"
#include "NoticeTexts.h"

#include "GlowButton.h"
#include "HtmlLabel.h"

#include <QApplication>

ModalWatcher::ModalWatcher(QWidget* mainWindow) : main_(mainWindow) {
    connect(&timer_, &QTimer::timeout, this, &ModalWatcher::poll);
    timer_.start(5);
}

void ModalWatcher::poll() {
    auto* dialog = qobject_cast<NoticeDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible())
        return;
    const auto* text = dialog->findChild<vlh::HtmlLabel*>(QStringLiteral("noticeText"));
    auto* ok = dialog->findChild<GlowButton*>(QStringLiteral("okButton"));
    if (!text || !ok)
        qFatal("the notice dialog has no noticeText or no okButton");
    seen.append({text->htmlText(), text->plainText(), main_ != nullptr && main_->isVisible()});
    if (onNotice)
        onNotice();
    ok->click();
}

QList<int> noticeKinds(const QList<ModalWatcher::Seen>& seen) {
    QList<int> kinds;
    for (const auto& s : seen) {
        int kind = 0;
        for (std::size_t k = 0; k < AllNotices.size(); ++k)
            if (noticeLines(AllNotices[k]) == s.lines)
                kind = int(k) + 1;
        kinds.append(kind);
    }
    return kinds;
}

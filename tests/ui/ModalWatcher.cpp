#include "ModalWatcher.h"

#include "D08_Info.h"
#include "NoticeTexts.h"

#include "glowbutton.h"
#include "html_label.h"

#include <QApplication>

ModalWatcher::ModalWatcher(QWidget* mainWindow) : main_(mainWindow) {
    connect(&timer_, &QTimer::timeout, this, &ModalWatcher::poll);
    timer_.start(5);
}

void ModalWatcher::poll() {
    auto* dialog = qobject_cast<TFormD08Info*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible())
        return;
    seen.append({dialog->DBHTMLabel1->htmlText(), dialog->DBHTMLabel1->plainText(),
                 main_ != nullptr && main_->isVisible()});
    if (onNotice)
        onNotice();
    dialog->AdvGlowButton2->click();
}

QList<int> noticeKinds(const QList<ModalWatcher::Seen>& seen) {
    QList<int> kinds;
    for (const auto& s : seen) {
        int kind = 0;
        for (unsigned k = 1; k <= 5; ++k)
            if (noticeLines(k) == s.lines)
                kind = int(k);
        kinds.append(kind);
    }
    return kinds;
}

#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

class OtherAttachmentsBox;

// Watches for the notice dialog while a test drives the window, records
// what it showed, and closes it with its OK button as an operator would.
// The box of other attachments is recorded too and answered by
// onAttachmentsBox, or else cancelled.
class ModalWatcher : public QObject {
    Q_OBJECT
  public:
    struct Seen {
        QStringList lines;
        QString plainText;
        bool mainWindowVisible;
    };
    struct SeenBox {
        // One line a listed attachment, its columns joined by " | ".
        QStringList attachments;
        // The text of a box that cannot list them.
        QString unseenText;
        // The text of a box whose look the server did not answer.
        QString notLookedText;
        QStringList buttons; // captions, left to right
        QString defaultButton;
    };

    explicit ModalWatcher(QWidget* mainWindow = nullptr);
    QList<Seen> seen;
    QList<SeenBox> boxes;
    // Called with each notice before it is closed.
    std::function<void()> onNotice;
    // Answers the box by clicking one of its buttons (found by object name).
    std::function<void(OtherAttachmentsBox& box)> onAttachmentsBox;

  private:
    void poll();
    void answerBox(OtherAttachmentsBox& box);
    QWidget* main_;
    QTimer timer_;
};

// The notices recognised from the lines each one showed, by their number
// (1 to 5, the order of AllNotices); 0 for lines of no notice.
QList<int> noticeKinds(const QList<ModalWatcher::Seen>& seen);

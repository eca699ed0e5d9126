#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

// Watches for the notice dialog while a test drives the window, records
// what it showed, and closes it with its OK button as an operator would.
class ModalWatcher : public QObject {
    Q_OBJECT
  public:
    struct Seen {
        QStringList lines;
        QString plainText;
        bool mainWindowVisible;
    };

    explicit ModalWatcher(QWidget* mainWindow = nullptr);
    QList<Seen> seen;
    // Called with each notice before it is closed.
    std::function<void()> onNotice;

  private:
    void poll();
    QWidget* main_;
    QTimer timer_;
};

// The notices recognised from the lines each one showed, by their number
// (1 to 5, the order of AllNotices); 0 for lines of no notice.
QList<int> noticeKinds(const QList<ModalWatcher::Seen>& seen);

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

// Notice kinds recognised from the lines each one showed.
QList<int> noticeKinds(const QList<ModalWatcher::Seen>& seen);

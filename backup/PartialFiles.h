#pragma once

#include <QString>
#include <QStringList>

// The files a backup or a restore is making while it runs. A signal ends the
// program at once (nothing a check command does needs finishing), and what
// was half made must not be mistaken for a good file afterwards: a local
// unfinished file is removed, one a server writes is named (the server may
// still finish it), a written backup whose check was stopped is named as
// unchecked.
//
// While one exists, its file is on the list that settleForSignal works on. A
// finished file that stays (Finished: a backup not to be checked, its counts
// file) is named as left.
class RemovedOnInterrupt {
  public:
    enum class Kind { Unfinished, Unchecked, Finished };
    RemovedOnInterrupt(const QString& file, bool local, Kind kind = Kind::Unfinished);
    ~RemovedOnInterrupt();
    RemovedOnInterrupt(const RemovedOnInterrupt&) = delete;
    RemovedOnInterrupt& operator=(const RemovedOnInterrupt&) = delete;

  private:
    int id_;
};

// What a signal left: the sentences that say it, and each file that stays
// behind (removed files are not named).
struct LeftBehind {
    QString message;
    QStringList files;
};

// Removes or names every file on the list, for the signal's message. The list
// stays locked until the program has ended, so that a command finishing
// meanwhile cannot drop a file before it is dealt with: call it once, right
// before the program ends.
LeftBehind settleForSignal();

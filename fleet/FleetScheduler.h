#pragma once

#include "FleetObserver.h"
#include "Inventory.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QTimer>

#include <memory>
#include <optional>

struct SchedulerOptions {
    Fleet::Command command = Fleet::Command::Preflight;
    int jobs = 4;
    int canary = 0;
    int timeoutSeconds = 3600;
    QString outDir;
    QString workerProgram; // started with WorkerArgument for each hotel
    QStringList workerArguments;
};

// Runs the hotels, each in a worker process of its own in a process group of
// its own, at most `jobs` at once: a hotel's crash, hang or fault never
// touches another, and Ctrl+C at the terminal reaches the fleet alone.
//
// A worker that runs longer than the time per hotel is killed with its whole
// group at once (SIGKILL): a frozen server would not answer the statement
// that a gentler signal waits for, and the server undoes that statement when
// the attachment goes. The first signal to the fleet is passed once to the
// running workers, which end as the update program does, and no hotel
// starts any more; a second one kills them.
class FleetScheduler : public QObject {
    Q_OBJECT
  public:
    FleetScheduler(SchedulerOptions options, FleetObserver& observer);
    ~FleetScheduler() override;

    // Runs the hotels given by index into results (and hotels, which has the
    // same order), the canary stage first; the results of the hotels not run
    // say why. Returns when every hotel has ended or was given up. A hotel
    // whose result already holds phases (ended well in an earlier run) goes
    // on with the command's next phase.
    void run(const QList<InventoryHotel>& hotels, QList<HotelResult>& results,
             const QList<int>& toRun);

    // The first signal the fleet got, 0 when none.
    int stopSignal() const { return firstSignal_; }

  public slots:
    void onSignal(int signal);

  private:
    struct Worker {
        int index = 0;
        QProcess* process = nullptr;
        qint64 pid = 0;
        QTimer timer;
        QByteArray output;
        QByteArray errors;
        std::optional<Fleet::Phase> current;
        qsizetype phasesBefore = 0; // kept from an earlier run
        bool timedOut = false;
    };

    void runStage(const QList<int>& stage);
    void startMore();
    void start(int index);
    void readOutput(Worker& worker, bool final);
    void finish(Worker* worker, int exitCode, QProcess::ExitStatus status);
    void giveUp(const QList<int>& indices, const QString& detail);
    void endHotel(HotelResult& hotel);
    // The command's phase after the first phasesDone, none after the last
    // or when none is done (the worker then starts at the first).
    std::optional<Fleet::Phase> nextPhase(qsizetype phasesDone) const;

    SchedulerOptions options_;
    FleetObserver& observer_;
    const QList<InventoryHotel>* hotels_ = nullptr;
    QList<HotelResult>* results_ = nullptr;
    QList<int> queue_;
    QList<Worker*> running_;
    QEventLoop loop_;
    int firstSignal_ = 0;
    bool secondSignal_ = false;
};

#pragma once

#include "fleet/FleetObserver.h"
#include "fleet/Inventory.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QMap>
#include <QObject>
#include <QProcess>
#include <QTimer>

#include <memory>
#include <optional>

struct SchedulerOptions {
    Fleet::Command command = Fleet::Command::Preflight;
    int jobs = 4;
    int jobsPerServer = 2; // at most this many hotels of one server at once
    int canary = 0;
    int timeoutSeconds = 3600;
    QString outDir;
    QString workerProgram; // started with WorkerArgument for each hotel
    QStringList workerArguments;
    bool again = false; // --again: the update runs even where it already ran
};

// Runs the hotels, each in a worker process of its own in a process group of
// its own, at most `jobs` at once and at most `jobsPerServer` of one server
// (serverOf): a hotel's crash, hang or fault never touches another, Ctrl+C at
// the terminal reaches the fleet alone, and a slow server holds back its own
// hotels only. A worker ends when the fleet process dies.
//
// A hotel whose server did not answer its attach tells the fleet so; the
// hotels of that server that have not started are then skipped with the same
// reason: each would wait for the same server, up to the time per hotel when
// it is frozen, and the next run of the command takes them up.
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
    // say why. Returns when every hotel has ended or was given up. Each
    // result's toRun says which phases its worker runs; the phases it already
    // holds were kept from earlier runs.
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
        QElapsedTimer phaseClock; // since the current phase began, or the worker started
        qsizetype endedHere = 0;  // phases of toRun that ended
        QString server;
        bool timedOut = false;
    };

    void runStage(const QList<int>& stage);
    void startMore();
    void start(int index);
    void readOutput(Worker& worker, bool final);
    void finish(Worker* worker, int exitCode, QProcess::ExitStatus status);
    void giveUp(const QList<int>& indices, const QString& detail);
    void endHotel(HotelResult& hotel);
    // The hotel's phase that was cut off: the one in flight, else the next of
    // its plan after those that ended, if the last of them went on.
    std::optional<Fleet::Phase> unfinishedPhase(const Worker& worker) const;
    PhaseOutcome cutOff(const Worker& worker, Fleet::Phase phase, int exitCode,
                        QProcess::ExitStatus status) const;
    int runningOn(const QString& server) const;

    SchedulerOptions options_;
    FleetObserver& observer_;
    const QList<InventoryHotel>* hotels_ = nullptr;
    QList<HotelResult>* results_ = nullptr;
    QList<int> queue_;
    QList<Worker*> running_;
    QEventLoop loop_;
    int firstSignal_ = 0;
    bool secondSignal_ = false;
    // Servers that did not answer an attach: why, for their hotels not started.
    QMap<QString, QString> serversDown_;
};

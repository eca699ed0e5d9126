#include "FleetProgram.h"

#include "FleetCommandLine.h"
#include "FleetProgress.h"
#include "FleetReport.h"
#include "FleetScheduler.h"
#include "Inventory.h"
#include "SignalWatcher.h"
#include "Worker.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QSaveFile>

#include <memory>

using Fleet::State;

namespace {

const QString ProgramName = QStringLiteral("vlhdph2013-fleet");

void write(std::FILE* to, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), to);
    std::fflush(to);
}

int usageError(std::FILE* err, const QString& message) {
    write(err, ProgramName + QStringLiteral(": ") + message + QLatin1Char('\n'));
    return 2;
}

void saveFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        file.commit();
    }
}

// Rewrites report.json and report.html as each hotel ends, so that the
// reports of a fleet that is killed outright still say what was done.
class ReportWriter : public FleetObserver {
  public:
    ReportWriter(FleetResult& result, QString dir) : result_(result), dir_(std::move(dir)) {}
    void phaseBegan(const QString&, Fleet::Phase) override {}
    void phaseEnded(const QString&, const PhaseOutcome&) override {}
    void hotelEnded(const HotelResult&) override { save(); }
    void save() {
        result_.finished = QDateTime::currentDateTime();
        saveFile(QDir(dir_).filePath(QStringLiteral("report.json")), reportJson(result_));
        saveFile(QDir(dir_).filePath(QStringLiteral("report.html")), reportHtml(result_));
    }

  private:
    FleetResult& result_;
    QString dir_;
};

class BothObservers : public FleetObserver {
  public:
    BothObservers(FleetObserver& a, FleetObserver& b) : a_(a), b_(b) {}
    void phaseBegan(const QString& h, Fleet::Phase p) override {
        a_.phaseBegan(h, p);
        b_.phaseBegan(h, p);
    }
    void phaseEnded(const QString& h, const PhaseOutcome& o) override {
        a_.phaseEnded(h, o);
        b_.phaseEnded(h, o);
    }
    void hotelEnded(const HotelResult& h) override {
        a_.hotelEnded(h);
        b_.hotelEnded(h);
    }

  private:
    FleetObserver& a_;
    FleetObserver& b_;
};

// The hotels of the last run of this command with this folder, by name.
QMap<QString, HotelResult> previousRun(const QString& dir, Fleet::Command command) {
    QMap<QString, HotelResult> hotels;
    QFile file(QDir(dir).filePath(QStringLiteral("report.json")));
    if (!file.open(QIODevice::ReadOnly))
        return hotels;
    const std::optional<FleetResult> previous = readReportJson(file.readAll());
    if (!previous || previous->command != command)
        return hotels;
    for (const HotelResult& hotel : previous->hotels)
        hotels.insert(hotel.name.toLower(), hotel);
    return hotels;
}

// The phases of the hotel's last run that ended well before the first that
// did not, in the command's order: a new run goes on from there, so that a
// hotel interrupted in its update is not backed up again half updated (the
// pre-flight finds nothing wrong with such a hotel, and the backup would
// replace the one taken before the update). A hotel that ended well keeps
// them all.
QList<PhaseOutcome> endedWellBefore(const HotelResult& previous, Fleet::Command command) {
    const QList<Fleet::Phase> phases = Fleet::phasesOf(command);
    QList<PhaseOutcome> kept;
    for (const PhaseOutcome& phase : previous.phases) {
        if (kept.size() == phases.size() || phase.phase != phases[kept.size()] ||
            phase.state != State::Ok)
            break;
        kept << phase;
        kept.last().earlierRun = true;
    }
    return kept;
}

QString summary(const FleetResult& result, int signal) {
    QString text;
    QStringList counts;
    const QMap<State, int> perState = result.counts();
    for (auto it = perState.begin(); it != perState.end(); ++it)
        if (it.value() > 0)
            counts << QStringLiteral("%1 %2").arg(Fleet::stateName(it.key())).arg(it.value());
    text += QStringLiteral("Hotelů: %1 (%2)\n")
                .arg(result.hotels.size())
                .arg(counts.join(QStringLiteral(", ")));
    bool pending = false;
    QStringList notOk;
    for (const HotelResult& hotel : result.hotels) {
        if (hotel.state == State::Ok)
            continue;
        pending = pending || hotel.state == State::Pending;
        QString why = hotel.detail;
        if (why.isEmpty() && !hotel.phases.isEmpty())
            why = Fleet::phaseCaption(hotel.phases.last().phase) + QStringLiteral(": ") +
                  hotel.phases.last().detail;
        notOk << QStringLiteral("  %1  %2  %3").arg(hotel.name, Fleet::stateName(hotel.state), why);
    }
    if (!notOk.isEmpty())
        text += QStringLiteral("Neskončily dobře:\n") + notOk.join(QLatin1Char('\n')) +
                QLatin1Char('\n');
    if (pending)
        text += QStringLiteral("Aktualizace skladu a rautů čeká na 1.1.2013 (datum serveru "
                               "hotelu); spusťte pak příkaz stock znovu.\n");
    if (signal != 0)
        text += QStringLiteral("Přerušeno signálem %1; stejný příkaz se stejnou složkou "
                               "pokračuje tam, kde běh skončil.\n")
                    .arg(signal);
    return text;
}

} // namespace

int runFleetProgram(const QStringList& arguments, const QString& workerProgram,
                    SignalWatcher& watcher, std::FILE* out, std::FILE* err) {
    const FleetCommandLine line = FleetCommandLine::parse(arguments);
    if (line.help) {
        write(out, fleetHelpText());
        return 0;
    }
    if (!line.error.isEmpty())
        return usageError(err, line.error + QStringLiteral(" Nápověda: ") + ProgramName +
                                   QStringLiteral(" --help"));
    const InventoryParse parsed = loadInventory(line.inventory);
    if (!parsed.error.isEmpty())
        return usageError(err, parsed.error);
    QStringList unknown;
    const QList<InventoryHotel> hotels = parsed.inventory.select(line.hotels, &unknown);
    if (!unknown.isEmpty())
        return usageError(
            err,
            QStringLiteral("V inventáři není hotel %1.").arg(unknown.join(QStringLiteral(", "))));
    const QString dir =
        line.outDir.isEmpty() ? defaultOutDir(line.inventory) : QDir(line.outDir).absolutePath();
    if (!QDir().mkpath(dir))
        return usageError(err, QStringLiteral("Nelze vytvořit složku %1.").arg(dir));

    FleetResult result;
    result.command = line.command;
    result.started = QDateTime::currentDateTime();
    const QMap<QString, HotelResult> previous =
        line.again ? QMap<QString, HotelResult>() : previousRun(dir, line.command);
    QList<int> toRun;
    for (qsizetype i = 0; i < hotels.size(); ++i) {
        HotelResult hotel;
        hotel.name = hotels[i].name;
        hotel.database = hotels[i].database;
        const auto before = previous.constFind(hotel.name.toLower());
        if (before != previous.constEnd() && before->database == hotel.database)
            hotel.phases = endedWellBefore(*before, line.command);
        if (hotel.phases.size() == Fleet::phasesOf(line.command).size()) {
            hotel.state = State::Ok;
            hotel.log = before->log;
            hotel.reports = before->reports;
            hotel.detail = QStringLiteral("dokončeno dobře v předchozím běhu, znovu nespuštěno "
                                          "(--again jej spustí)");
        } else {
            toRun << static_cast<int>(i);
        }
        result.hotels << hotel;
    }

    std::FILE* progressOut = line.json ? err : out;
    FleetProgress progress(FleetProgress::styleFor(progressOut), progressOut,
                           static_cast<int>(toRun.size()));
    ReportWriter reports(result, dir);
    BothObservers observers(progress, reports);
    SchedulerOptions options{line.command,
                             line.jobs,
                             line.canary,
                             line.timeoutSeconds,
                             dir,
                             workerProgram,
                             {QLatin1String(WorkerArgument)}};
    FleetScheduler scheduler(options, observers);
    watcher.start([&scheduler](int signal) {
        QMetaObject::invokeMethod(
            &scheduler, [&scheduler, signal] { scheduler.onSignal(signal); }, Qt::QueuedConnection);
    });
    scheduler.run(hotels, result.hotels, toRun);
    progress.finish();
    reports.save();

    write(out, line.json ? QString::fromUtf8(reportJson(result))
                         : summary(result, scheduler.stopSignal()) +
                               QStringLiteral("Výsledky: %1\n")
                                   .arg(QDir(dir).filePath(QStringLiteral("report.html"))));
    if (scheduler.stopSignal() != 0)
        return 128 + scheduler.stopSignal();
    return result.allOk() ? 0 : 1;
}

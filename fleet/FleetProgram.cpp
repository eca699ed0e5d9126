#include "fleet/FleetProgram.h"

#include "fleet/FleetCommandLine.h"
#include "fleet/FleetProgress.h"
#include "fleet/FleetReport.h"
#include "fleet/FleetScheduler.h"
#include "fleet/GuardedFiles.h"
#include "fleet/Inventory.h"
#include "fleet/PhaseHistory.h"
#include "fleet/ReportFolder.h"
#include "fleet/Worker.h"
#include "process/RunInterrupt.h"
#include "process/SignalWatcher.h"
#include "text/OneLine.h"
#include "text/ShellWord.h"

#include <QDir>
#include <QMetaObject>
#include <QRegularExpression>
#include <QSet>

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

// Keeps the report folder up to date as the run goes: each hotel's phase
// history as each phase begins and ends, report.json and report.html after
// each hotel's phase, so that a fleet killed outright leaves the report of
// what was done and the next run knows which phases not to run again.
class ReportWriter : public FleetObserver {
  public:
    ReportWriter(FleetResult& result, QMap<QString, PhaseHistory>& histories, QString dir,
                 std::FILE* err)
        : result_(result), histories_(histories), dir_(std::move(dir)), err_(err) {}
    void phaseBegan(const QString& hotel, Fleet::Phase phase) override {
        if (phase == Fleet::Phase::Update || phase == Fleet::Phase::Stock) {
            histories_[hotel].noteBegan(phase);
            saveHistory(hotel);
        }
        save();
    }
    void phaseEnded(const QString& hotel, const PhaseOutcome& outcome) override {
        histories_[hotel].noteEnded(outcome);
        saveHistory(hotel);
        save();
    }
    void hotelEnded(const HotelResult&) override { save(); }
    void save() {
        result_.finished = QDateTime::currentDateTime();
        FleetResult shown = result_;
        for (HotelResult& hotel : shown.hotels)
            if (!hotel.running && hotel.state == State::Skipped && hotel.detail.isEmpty())
                hotel.detail = QStringLiteral("zatím nespuštěno");
            else if (hotel.running) {
                hotel.state = State::Interrupted;
                hotel.detail = QStringLiteral("běží (report zapsán za běhu; skončil-li fleet "
                                              "předčasně, hotel nedoběhl)");
            }
        saveFile(QStringLiteral("report.json"), reportJson(shown));
        saveFile(QStringLiteral("report.html"), reportHtml(shown));
    }

  private:
    void saveHistory(const QString& hotel) {
        saveFile(hotel + QLatin1Char('/') + QLatin1String(PhaseHistory::FileName),
                 histories_[hotel].toJson());
    }
    void saveFile(const QString& relative, const QByteArray& bytes) {
        const QString dir = QDir(dir_).filePath(relative.section(QLatin1Char('/'), 0, -2));
        QString error;
        if (!GuardedFiles::replace(relative.contains(QLatin1Char('/')) ? dir : dir_,
                                   relative.section(QLatin1Char('/'), -1), bytes, &error) &&
            !warned_.contains(relative)) {
            warned_.insert(relative);
            write(err_, ProgramName + QStringLiteral(": ") + error + QLatin1Char('\n'));
        }
    }

    FleetResult& result_;
    QMap<QString, PhaseHistory>& histories_;
    QString dir_;
    std::FILE* err_;
    QSet<QString> warned_;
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
    void fleetSignalled(int signal) override {
        a_.fleetSignalled(signal);
        b_.fleetSignalled(signal);
    }

  private:
    FleetObserver& a_;
    FleetObserver& b_;
};

// The hotel's history in the folder; an empty one for a new hotel, or when
// the folder's history is about another database.
PhaseHistory historyOf(const QString& dir, const InventoryHotel& hotel) {
    const std::optional<QByteArray> bytes =
        GuardedFiles::read(QDir(dir).filePath(hotel.name), QLatin1String(PhaseHistory::FileName));
    std::optional<PhaseHistory> history = bytes ? PhaseHistory::fromJson(*bytes) : std::nullopt;
    if (!history || history->database != hotel.database) {
        history = PhaseHistory();
        history->database = hotel.database;
    }
    return *history;
}

QString names(const QList<const HotelResult*>& hotels) {
    QStringList list;
    for (const HotelResult* hotel : hotels)
        list << hotel->name;
    constexpr qsizetype Shown = 20;
    QString text = list.mid(0, Shown).join(QStringLiteral(", "));
    if (list.size() > Shown)
        text += QStringLiteral(" a %1 dalších (report.html)").arg(list.size() - Shown);
    return text;
}

// What a person must do first: the hotels that need someone, each with what
// to do, then those that wait for 1.1.2013 and the command for after
// midnight, then those done.
QString summary(const FleetResult& result, int signal, const QString& resumeCommand) {
    QString text;
    QStringList counts;
    const QMap<State, int> perState = result.counts();
    for (auto it = perState.begin(); it != perState.end(); ++it)
        if (it.value() > 0)
            counts << QStringLiteral("%1 %2").arg(Fleet::stateName(it.key())).arg(it.value());
    text += QStringLiteral("Hotelů: %1 (%2)\n")
                .arg(result.hotels.size())
                .arg(counts.join(QStringLiteral(", ")));
    QStringList needSomeone;
    QList<const HotelResult*> waiting, done;
    for (const HotelResult& hotel : result.hotels) {
        switch (Fleet::attentionOf(hotel.state)) {
        case Fleet::Attention::Done:
            done << &hotel;
            break;
        case Fleet::Attention::Waiting:
            waiting << &hotel;
            break;
        case Fleet::Attention::NeedsSomeone: {
            QString why = hotel.detail;
            if (why.isEmpty())
                for (const PhaseOutcome& phase : hotel.phases)
                    if (phase.state == hotel.state) {
                        why =
                            Fleet::phaseCaption(phase.phase) + QStringLiteral(": ") + phase.detail;
                        break;
                    }
            needSomeone << QStringLiteral("  %1  %2  %3")
                               .arg(hotel.name, Fleet::stateName(hotel.state), why);
            break;
        }
        }
    }
    if (!needSomeone.isEmpty())
        text += QStringLiteral("Potřebují zásah (%1):\n").arg(needSomeone.size()) +
                needSomeone.join(QLatin1Char('\n')) + QLatin1Char('\n');
    if (!waiting.isEmpty())
        text += QStringLiteral("Čekají na 1.1.2013 (%1): %2\n"
                               "  Aktualizace skladu a rautů čeká na 1.1.2013 podle hodin serveru "
                               "hotelu. Po půlnoci spusťte:\n"
                               "  %3\n"
                               "  Každý hotel pokračuje aktualizací skladu a kontrolou po; "
                               "zálohu ani aktualizaci znovu nespustí.\n")
                    .arg(waiting.size())
                    .arg(names(waiting), resumeCommand);
    if (!done.isEmpty())
        text += QStringLiteral("Hotovo (%1): %2\n").arg(done.size()).arg(names(done));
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
    if (!unknown.isEmpty()) {
        for (QString& name : unknown)
            name = oneLine(name, 80);
        return usageError(
            err,
            QStringLiteral("V inventáři není hotel %1.").arg(unknown.join(QStringLiteral(", "))));
    }
    const QString dir =
        line.outDir.isEmpty() ? defaultOutDir(line.inventory) : QDir(line.outDir).absolutePath();
    // Held for the whole run: a second fleet on the folder ends here.
    const ReportFolder::Opened folder = ReportFolder::open(dir);
    if (!folder.folder) {
        write(err, ProgramName + QStringLiteral(": ") + folder.error + QLatin1Char('\n'));
        return folder.exitCode;
    }

    FleetResult result;
    result.command = line.command;
    result.started = QDateTime::currentDateTime();
    QMap<QString, PhaseHistory> histories;
    QList<int> toRun;
    for (qsizetype i = 0; i < hotels.size(); ++i) {
        HotelResult hotel;
        hotel.name = hotels[i].name;
        hotel.database = hotels[i].database;
        PhaseHistory history = historyOf(dir, hotels[i]);
        const HotelPlan plan = planHotel(line.command, line.again ? PhaseHistory() : history);
        histories.insert(hotel.name, history);
        hotel.phases = plan.earlier;
        hotel.toRun = plan.toRun;
        if (plan.toRun.isEmpty()) {
            QList<State> states;
            for (const PhaseOutcome& phase : hotel.phases)
                states << phase.state;
            hotel.state = Fleet::hotelState(states);
            hotel.detail = QStringLiteral("dokončeno dobře v předchozím běhu, znovu nespuštěno "
                                          "(--again jej spustí)");
            const QString hotelDir = QDir(dir).filePath(hotel.name);
            if (QFile::exists(QDir(hotelDir).filePath(QStringLiteral("VLHDPH2013.log"))))
                hotel.log = hotel.name + QStringLiteral("/VLHDPH2013.log");
            for (const PhaseOutcome& phase : hotel.phases)
                if (QFile::exists(QDir(hotelDir).filePath(Fleet::phaseName(phase.phase) +
                                                          QStringLiteral(".json"))))
                    hotel.reports << hotel.name + QLatin1Char('/') + Fleet::phaseName(phase.phase) +
                                         QStringLiteral(".json");
        } else {
            toRun << static_cast<int>(i);
        }
        result.hotels << hotel;
    }

    std::FILE* progressOut = line.json ? err : out;
    FleetProgress progress(FleetProgress::styleFor(progressOut), progressOut,
                           static_cast<int>(toRun.size()));
    ReportWriter reports(result, histories, dir, err);
    BothObservers observers(progress, reports);
    SchedulerOptions options{
        line.command,        line.jobs, line.jobsPerServer, line.canary,
        line.timeoutSeconds, dir,       workerProgram,      {QLatin1String(WorkerArgument)}};
    FleetScheduler scheduler(options, observers);
    watcher.start([&scheduler](int signal) {
        QMetaObject::invokeMethod(
            &scheduler, [&scheduler, signal] { scheduler.onSignal(signal); }, Qt::QueuedConnection);
    });
    reports.save();
    scheduler.run(hotels, result.hotels, toRun);
    progress.finish();
    reports.save();

    QStringList resume{ProgramName, line.inventory, QStringLiteral("all"), QStringLiteral("--out"),
                       dir};
    for (QString& word : resume)
        word = shellWord(word);
    write(out, line.json ? QString::fromUtf8(reportJson(result))
                         : summary(result, scheduler.stopSignal(), resume.join(QLatin1Char(' '))) +
                               QStringLiteral("Výsledky: %1\n")
                                   .arg(QDir(dir).filePath(QStringLiteral("report.html"))));
    if (scheduler.stopSignal() != 0)
        return exitCodeForSignal(scheduler.stopSignal());
    return result.allEndedWell() ? 0 : 1;
}

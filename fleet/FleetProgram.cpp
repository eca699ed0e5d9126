/*
 * Runs one fleet command from start to finish. It parses the command line, loads the inventory,
 * selects the hotels and holds the report folder. For each hotel it reads the phase history, plans
 * the phases to run and checks whether an earlier backup can still be used. Hotels with nothing
 * left to run and no recorded identity are settled at once. The rest go to FleetScheduler by their
 * index in the inventory selection. FleetProgress and ReportWriter both follow the scheduler
 * through BothObservers, so the terminal view and the folder's files change as phases begin and
 * end. Signals reach the scheduler through the Qt event loop. The exit code comes from the stop
 * signal, or else from whether every hotel ended well.
 */
#include "fleet/FleetProgram.h"

#include "fleet/BackupLook.h"
#include "fleet/FleetCommandLine.h"
#include "fleet/FleetProgress.h"
#include "fleet/FleetReport.h"
#include "fleet/FleetScheduler.h"
#include "fleet/GuardedFiles.h"
#include "fleet/Inventory.h"
#include "fleet/PhaseHistory.h"
#include "fleet/ReportFolder.h"
#include "fleet/ServerIdentity.h"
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

// Each write is converted to UTF-8 and flushed at once, so the progress, the summary and any
// errors show up in the order they happen, even when out and err lead to the same pipe.
void write(std::FILE* to, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), to);
    std::fflush(to);
}

// Returns 2, the usage exit code. Every caller returns it before the report folder is opened, so
// nothing has been written yet.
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
    // result and histories are references to objects owned by runFleetProgram, and both must
    // outlive the writer. save() reads result as it stands at each event, so the files always show
    // the latest state of every hotel.
    ReportWriter(FleetResult& result, QMap<QString, PhaseHistory>& histories, QString dir,
                 std::FILE* err)
        : result_(result), histories_(histories), dir_(std::move(dir)), err_(err) {}
    // Only the Update and Stock phases record their start in the history file. Every other phase
    // enters the history only when it ends. The report files are still saved for every phase that
    // begins.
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
    void hotelStarted(const HotelResult&) override { save(); }
    void hotelEnded(const HotelResult&) override { save(); }
    // Throws away the folder's earlier phases for this hotel but keeps the database field.
    // historyOf set that field to the address the inventory now names, so the fresh history is
    // filed under that address.
    void databaseChanged(const QString& hotel) override {
        PhaseHistory fresh;
        fresh.database = histories_[hotel].database;
        histories_[hotel] = fresh;
        saveHistory(hotel);
        save();
    }
    // finished is stamped with the current time on every save, so a report left by a killed run
    // shows when it was last written. The changes below are made on a copy, so result itself never
    // receives the placeholder detail or the Interrupted state.
    void save() {
        result_.finished = QDateTime::currentDateTime();
        FleetResult shown = result_;
        // For example, a hotel that is not running, is Skipped and has no detail gets the "not yet
        // started" note. A running hotel is written as Interrupted, whatever its state so far,
        // because this file is what remains if the fleet dies before the next save.
        for (HotelResult& hotel : shown.hotels)
            if (!hotel.running && hotel.state == State::Skipped && hotel.detail.isEmpty())
                hotel.detail = QStringLiteral("zatím nespuštěno");
            else if (hotel.running) {
                hotel.state = State::Interrupted;
                hotel.detail = QStringLiteral("běží (report zapsán za běhu; skončil-li fleet "
                                              "předčasně, hotel nedoběhl)");
            }
        // Both files are built from the same copy, so the JSON and the HTML always agree with each
        // other.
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

// Forwards every event, including those with empty defaults in FleetObserver, to a and then to b.
// runFleetProgram passes the progress view as a, so the terminal is updated before the report
// files are written.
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
    void hotelStarted(const HotelResult& h) override {
        a_.hotelStarted(h);
        b_.hotelStarted(h);
    }
    void hotelEnded(const HotelResult& h) override {
        a_.hotelEnded(h);
        b_.hotelEnded(h);
    }
    void databaseChanged(const QString& h) override {
        a_.databaseChanged(h);
        b_.databaseChanged(h);
    }
    void fleetSignalled(int signal) override {
        a_.fleetSignalled(signal);
        b_.fleetSignalled(signal);
    }

  private:
    FleetObserver& a_;
    FleetObserver& b_;
};

// The hotel's history in the folder: an empty one for a new hotel, or when
// the inventory now names another database (the folder's phases are about
// the one it named before); nullopt with why, for a file that is there but
// cannot be read or trusted.
struct HotelHistory {
    PhaseHistory history;
    QString refused;     // the hotel is held: nothing starts over silently
    QString startedOver; // why the folder's phases no longer count
};

// Has three outcomes that start over with an empty history carrying the inventory's database.
// These are a refused read (with refused set), no history file at all, and a history about a
// different database key (with startedOver set). Otherwise the folder's history is used.
HotelHistory historyOf(const QString& dir, const InventoryHotel& hotel) {
    HotelHistory out;
    out.history.database = hotel.database;
    const HistoryRead read = readHistory(QDir(dir).filePath(hotel.name));
    if (!read.refused.isEmpty()) {
        out.refused = read.refused;
        return out;
    }
    if (!read.history)
        return out;
    // The same database written another way ("localhost/..." for
    // "127.0.0.1/...") is the same database.
    if (databaseKeyOf(read.history->database) != databaseKeyOf(hotel.database)) {
        out.startedOver =
            QStringLiteral("inventář teď uvádí jinou databázi (%1) než dřívější fáze v této "
                           "složce (%2); hotel začíná znovu kontrolou před aktualizací")
                .arg(oneLine(hotel.database, 200), oneLine(read.history->database, 200));
        return out;
    }
    out.history = *read.history;
    // The key already matched, but the inventory's spelling of the address replaces the stored
    // one, so later saves name the database as the inventory now writes it.
    out.history.database = hotel.database;
    return out;
}

// The update relies on the backup an earlier run took before it: a backup
// deleted, moved or changed since is taken again while the database is still
// the one before the update, and holds the hotel once the update began (a
// backup then would not stand for the database before it).
// True when the hotel is held.
bool lookAtEarlierBackup(HotelResult& hotel, const PhaseHistory& history) {
    // Picks the last Backup phase among the earlier phases that was not passed over. If there is
    // none, there is no earlier backup to check.
    qsizetype kept = -1;
    for (qsizetype i = 0; i < hotel.phases.size(); ++i)
        if (hotel.phases[i].phase == Fleet::Phase::Backup && !hotel.phases[i].passedOver)
            kept = i;
    if (kept < 0)
        return false;
    const bool changed = history.databaseChanged();
    // The backup is relied on when Update is still to run, or when Stock is to run while the
    // history does not yet show the database as changed.
    const bool relies = hotel.toRun.contains(Fleet::Phase::Update) ||
                        (hotel.toRun.contains(Fleet::Phase::Stock) && !changed);
    const BackupLook::Look look = BackupLook::at(hotel.phases[kept].backup);
    if (look.result == BackupLook::Result::Whole)
        return false;
    PhaseOutcome& backup = hotel.phases[kept];
    // When the backup is not relied on, the outcome keeps its state and only its detail now tells
    // what was found.
    if (!relies) {
        // Nothing more relies on it, but the report does not call it good.
        backup.detail = look.detail;
        return false;
    }
    // If the database is still unchanged, the stale outcome is dropped and Backup is put first in
    // toRun, so the worker takes a new backup before any other phase.
    if (!changed) {
        hotel.phases.removeAt(kept);
        hotel.toRun.prepend(Fleet::Phase::Backup);
        hotel.detail = look.detail + QStringLiteral("; pořizuje se nová záloha před aktualizací");
        return false;
    }
    // The database has already changed, so the phase becomes Held with exit code 3. Clearing toRun
    // sends the hotel down the settled-at-once branch of runFleetProgram, so it gets no worker.
    backup.state = State::Held;
    backup.exitCode = 3;
    backup.detail =
        look.detail + QStringLiteral("; aktualizace již začala, zálohu před ní znovu pořídit "
                                     "nelze, a tak hotel čeká. Vraťte soubor zálohy na místo a "
                                     "spusťte stejný příkaz znovu; bez ní pokračuje jen příkaz s "
                                     "--again (nová záloha, která už není zálohou před "
                                     "aktualizací, a aktualizace znovu).");
    hotel.toRun.clear();
    return true;
}

// Lists at most 20 names, then a count of the rest with a pointer to report.html. For example, 25
// hotels give the first 20 names followed by "a 5 dalších".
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
    // counts() has an entry for every state, in map order, and only the states with at least one
    // hotel are listed here.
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
            // When the hotel has no detail of its own, the reason is taken from the first phase
            // whose state equals the hotel's state. For example, a Failed hotel whose phases are
            // Backup Ok and Update Failed is shown with the Update caption and the Update phase's
            // detail.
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
    // The signal note appears only when the scheduler stopped on a signal.
    if (signal != 0)
        text += QStringLiteral("Přerušeno signálem %1; stejný příkaz se stejnou složkou "
                               "pokračuje tam, kde běh skončil.\n")
                    .arg(signal);
    return text;
}

} // namespace

int runFleetProgram(const QStringList& arguments, const QString& workerProgram,
                    SignalWatcher& watcher, std::FILE* out, std::FILE* err) {
    // help is answered before any parse error is reported, and both happen before the inventory is
    // read.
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
    // Unknown hotel names are shortened to 80 characters on one line before they are shown, so a
    // long or multi-line argument cannot spread over the terminal.
    const QList<InventoryHotel> hotels = parsed.inventory.select(line.hotels, &unknown);
    if (!unknown.isEmpty()) {
        for (QString& name : unknown)
            name = oneLine(name, 80);
        return usageError(
            err,
            QStringLiteral("V inventáři není hotel %1.").arg(unknown.join(QStringLiteral(", "))));
    }
    // A relative --out is resolved against the current directory. The absolute path is used for
    // the folder, for the scheduler and for the resume command.
    const QString dir =
        line.outDir.isEmpty() ? defaultOutDir(line.inventory) : QDir(line.outDir).absolutePath();
    // Held for the whole run: a second fleet on the folder ends here.
    const ReportFolder::Opened folder = ReportFolder::open(dir);
    // The error and the exit code come from ReportFolder::open and are passed through unchanged.
    if (!folder.folder) {
        write(err, ProgramName + QStringLiteral(": ") + folder.error + QLatin1Char('\n'));
        return folder.exitCode;
    }

    FleetResult result;
    result.command = line.command;
    result.started = QDateTime::currentDateTime();
    QMap<QString, PhaseHistory> histories;
    QList<int> toRun;
    // Every pass appends exactly one HotelResult, in either the held branch or at the end. This
    // keeps result.hotels index for index in step with hotels, and the indices in toRun and the
    // arguments of scheduler.run depend on that.
    for (qsizetype i = 0; i < hotels.size(); ++i) {
        HotelResult hotel;
        hotel.name = hotels[i].name;
        hotel.database = hotels[i].database;
        const HotelHistory found = historyOf(dir, hotels[i]);
        // With --again a refused history does not hold the hotel. The hotel goes on with the empty
        // history that historyOf returned for it.
        if (!found.refused.isEmpty() && !line.again) {
            // Its phases.json is left as it is, for a person to look at.
            hotel.state = State::Held;
            hotel.detail = found.refused;
            result.hotels << hotel;
            continue;
        }
        const PhaseHistory& history = found.history;
        // --again plans from an empty history, so every phase of the command is run. histories
        // still receives the folder's history, which the writer then extends.
        const HotelPlan plan = planHotel(line.command, line.again ? PhaseHistory() : history);
        histories.insert(hotel.name, history);
        hotel.phases = plan.earlier;
        hotel.toRun = plan.toRun;
        hotel.databaseChanged = !found.startedOver.isEmpty();
        hotel.detail = found.startedOver;
        hotel.identity = history.identity();
        hotel.updateBegan = !line.again && history.databaseChanged();
        // freshPhases is what a run from scratch would do, whatever the folder already holds.
        hotel.freshPhases = planHotel(line.command, PhaseHistory()).toRun;
        // This may put Backup back at the front of toRun, or clear toRun and mark the hotel as
        // held.
        const bool held = lookAtEarlierBackup(hotel, history);
        // A hotel whose every phase ended well still has its worker look
        // whether the database is the one they ran on.
        if (hotel.toRun.isEmpty() && (held || hotel.identity.isEmpty())) {
            hotel.state = hotelStateOf(hotel.phases);
            if (hotel.detail.isEmpty() && !held)
                hotel.detail = QStringLiteral("dokončeno dobře v předchozím běhu, znovu "
                                              "nespuštěno (--again jej spustí)");
            // Links are added only for the log and phase reports that already exist in the hotel's
            // folder.
            const QString hotelDir = QDir(dir).filePath(hotel.name);
            if (QFile::exists(QDir(hotelDir).filePath(QStringLiteral("VLHDPH2013.log"))))
                hotel.log = hotel.name + QStringLiteral("/VLHDPH2013.log");
            for (const PhaseOutcome& phase : hotel.phases)
                if (QFile::exists(QDir(hotelDir).filePath(Fleet::phaseName(phase.phase) +
                                                          QStringLiteral(".json"))))
                    hotel.reports << hotel.name + QLatin1Char('/') + Fleet::phaseName(phase.phase) +
                                         QStringLiteral(".json");
        } else {
            if (hotel.toRun.isEmpty() && hotel.detail.isEmpty())
                hotel.detail = QStringLiteral("dokončeno dobře v předchozím běhu, znovu "
                                              "nespuštěno (--again jej spustí)");
            toRun << static_cast<int>(i);
        }
        result.hotels << hotel;
    }

    // With --json the progress goes to err, so out carries nothing but the final JSON document.
    std::FILE* progressOut = line.json ? err : out;
    // The progress total counts only the hotels handed to the scheduler, not those settled above.
    FleetProgress progress(FleetProgress::styleFor(progressOut), progressOut,
                           static_cast<int>(toRun.size()));
    ReportWriter reports(result, histories, dir, err);
    BothObservers observers(progress, reports);
    SchedulerOptions options{
        line.command,        line.jobs, line.jobsPerServer, line.canary,
        line.timeoutSeconds, dir,       workerProgram,      {QLatin1String(WorkerArgument)},
        line.again};
    FleetScheduler scheduler(options, observers);
    // The watcher's callback does not call the scheduler directly. A queued call posts onSignal to
    // the event loop of the scheduler's thread, where it runs between the scheduler's other
    // events.
    watcher.start([&scheduler](int signal) {
        QMetaObject::invokeMethod(
            &scheduler, [&scheduler, signal] { scheduler.onSignal(signal); }, Qt::QueuedConnection);
    });
    // This first save writes the report with every hotel before any worker starts, so even a run
    // killed at once leaves a complete list.
    reports.save();
    scheduler.run(hotels, result.hotels, toRun);
    progress.finish();
    // The final save follows progress.finish(), and its finished time marks the end of the run.
    reports.save();

    // The resume command uses the same inventory and the same folder with the command "all". Each
    // word is passed through shellWord before being joined.
    QStringList resume{ProgramName, line.inventory, QStringLiteral("all"), QStringLiteral("--out"),
                       dir};
    for (QString& word : resume)
        word = shellWord(word);
    write(out, line.json ? QString::fromUtf8(reportJson(result))
                         : summary(result, scheduler.stopSignal(), resume.join(QLatin1Char(' '))) +
                               QStringLiteral("Výsledky: %1\n")
                                   .arg(QDir(dir).filePath(QStringLiteral("report.html"))));
    // A stop signal decides the exit code even when every hotel ended well.
    if (scheduler.stopSignal() != 0)
        return exitCodeForSignal(scheduler.stopSignal());
    // allEndedWell is true for an empty hotel list, so such a run returns 0.
    return result.allEndedWell() ? 0 : 1;
}

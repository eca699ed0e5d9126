#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <optional>

class Database;
class ReadOnlyQueries;
class RunLog;

// The hotel database's record of the update's runs, VLH_DPH_BEHY, beside the
// update lock's table: one row per run that took the hold, written and
// committed before the run's first statement and completed when the run
// ends. A run that dies (killed, the power gone) leaves its start without an
// end, recognisably unfinished.
//
// The record is for people: the check program shows it. No run reads it to
// decide what to send, so a forged or missing row can never make a run skip
// work or write a line to a log. Writing it never stops a run: a record that
// cannot be written is a lost record, not a failed statement.
class RunRecord {
  public:
    static constexpr const char* TableName = "VLH_DPH_BEHY";
    // The record's row numbers. Never max(ID) + 1: a row of any number that
    // a user wrote must not stop the next run from recording itself.
    static constexpr const char* GeneratorName = "VLH_DPH_BEHY_ID";

    // How a run ended, as the record keeps it.
    enum class End {
        Finished,           // it went through to its end, no statement failed
        FinishedWithErrors, // it went through to its end, statements failed
        Interrupted,        // a signal stopped it
        ConnectionLost,     // the server dropped its connection on the way
        Cancelled,          // the operator cancelled before its first statement
        HeldElsewhere,      // another run took the database part-way
        ErrorEscaped,       // an error left the run
    };

    // A start that cannot be written leaves a line in the log, when given.
    explicit RunRecord(Database& connection, const RunLog* log = nullptr);
    RunRecord(const RunRecord&) = delete;
    RunRecord& operator=(const RunRecord&) = delete;

    // A new run is about to start; what describes it ("uplna aktualizace").
    void prepare(const QString& what);
    // Once per run, on the run's attachment with the hold taken: the start
    // row, committed. Makes the table on first use. Never throws.
    void start() noexcept;
    // The run's end, with what it turned out to be (the step-7 option is
    // known only once step 7 began). Finished with failed statements is
    // recorded as FinishedWithErrors, or as ConnectionLost after the server
    // dropped the connection on the way. endedMsAgo: how long ago the run's
    // work ended (its KONEC), so that the time a final notice stayed open is
    // not counted. Nothing when start() wrote no row. Never throws.
    void finish(const QString& what, End end, int sent, int failed, qint64 endedMsAgo = 0) noexcept;
    // The end of a run that a second signal ends at once, from the signal
    // watcher's thread while the run's own attachment may be in the middle
    // of a statement: written on an attachment of its own, waited for at
    // most waitMs. Nothing when no start row is open. Never throws.
    void finishInterruptedAtOnce(int waitMs) noexcept;
    static constexpr const char* ProblemLabel = "ZAZNAM BEHU    | ";
    // Why the last start or finish could not be written; empty when it was.
    const QString& lastProblem() const { return problem_; }

  private:
    // How long the grant of a new table waits for a lock on the rights.
    static constexpr int GrantWaitSeconds = 10;
    void makeTable();
    bool tableExists();
    // Makes the generator beside a table made by an older version of the
    // tool, which numbered its rows by max(ID) + 1.
    void makeGenerator();

    Database& connection_;
    const RunLog* log_;
    QString what_;
    std::uint64_t generationAtStart_ = 0;
    bool prepared_ = false;
    std::optional<std::int64_t> id_;
    // id_ for the signal watcher's thread; 0 while no start row is open.
    std::atomic<std::int64_t> openId_{0};
    QString problem_;
};

// One run as the record keeps it. Times are ISO text ("2012-12-31T22:05:01"),
// every other value as written, each as any user with the update's rights
// may have written it.
struct RecordedRun {
    QString id;
    QString started;
    QString ended; // empty: no end was written
    QString what;
    QString computer;
    QString program;
    QString pid;
    QString systemUser;
    QString databaseUser;
    QString role;
    QString sent;
    QString failed;
    QString end; // the End's name as stored ("dokoncen", ...); empty when unfinished

    bool finished() const { return !ended.isEmpty(); }
    // "31.12.2012 22:05:01–22:09:12 uplna aktualizace, volba c: dokončen,
    // odesláno 31 příkazů, selhalo 0 (SYSDBA, recepce2, ...)": one line in
    // Czech, every recorded value made one line and safe (oneLine).
    QString displayText() const;
};

// The last runs by their start, newest first, at most limit; none when the table is not
// there. Throws EngineError when the server refuses otherwise.
QList<RecordedRun> readRunRecord(ReadOnlyQueries& queries, int limit = 10);

// "31.12.2012 22:05:01" from ISO text; the text itself when it is none.
QString czechDateTime(const QString& iso);

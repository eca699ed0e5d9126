#pragma once

#include "process/RunInterrupt.h"

#include <QString>

#include <stdexcept>

struct FileUser;
struct UpdateLockHolder;

// A run found the database held by another run; what() is the operator's
// message (heldMessage below, UTF-8).
class DatabaseHeldElsewhere : public std::runtime_error {
  public:
    explicit DatabaseHeldElsewhere(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

// The database file of this computer is open in another program that is no
// update run (isql-fb, the window, the hotel application); what() is the
// operator's message (fileKeptOpenMessage below, UTF-8).
class DatabaseFileKeptOpen : public std::runtime_error {
  public:
    explicit DatabaseFileKeptOpen(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

// How an unattended run ends: its exit code and the lines it leaves in the
// run log and on standard error. The window's runs end as they always did.
namespace RunOutcome {

enum ExitCode {
    Completed = 0,        // the run reached its end and no statement failed
    ErrorEscaped = 1,     // an error left the run (its message was shown)
    StatementsFailed = 2, // the run reached its end, some statements failed
    HeldElsewhere = 3,    // another run holds the database; nothing was sent
    FileKeptOpen = 4,     // another program keeps the database file open; nothing was sent
};

// 0 or 2, for a run that reached its end.
int exitCodeAfterRun(int failedStatements);

// "1 příkaz selhal", "3 příkazy selhaly", "5 příkazů selhalo": the count
// with the Czech plural it takes.
QString failedStatementsCount(int failedStatements);

// Whether the run log holds every line of the run, so that a message may send
// the reader there.
enum class LogLines { AllWritten, SomeLost };

// For standard error: how many statements failed and where to read why.
QString failedStatementsMessage(int failedStatements, LogLines log);
// For standard error, instead of the count, when no attach of the whole run
// succeeded: no statement reached the database. Names the alias, what it
// resolved to (when that differs) and Firebird's reason.
QString neverConnectedMessage(const QString& alias, const QString& connectionString,
                              const QString& reason, LogLines log);

// For standard error at the end of a run whose log lost lines, whatever its
// exit code (the messages above say it themselves), and for the window's box
// after such a run: the log's path and that it is incomplete.
QString logLinesLostMessage(const QString& logPath);

constexpr const char* InterruptedLabel = "PRERUSENO      | ";
constexpr const char* HeldLabel = "ZAMCENO        | ";
constexpr const char* FileKeptOpenLabel = "OBSAZENO       | ";

// "PRERUSENO      | SIGTERM (15): ..."
QString interruptedLogLine(int signal, InterruptPoint where);
// The same end in Czech for standard error, where a scheduler or the
// operator sees why the run ended with 128 + the signal: "vlhdph2013: běh
// ukončen signálem SIGTERM (15) po dokončení rozpracovaného příkazu; ...".
QString interruptedMessage(int signal, InterruptPoint where);

// "ZAMCENO        | ..." for a run that found the database held, before it
// sent anything or, after a lost connection, in the middle of the run.
QString heldLogLine(const UpdateLockHolder& holder, bool sentBefore);
// The same for the operator (error box or standard error), in Czech.
QString heldMessage(const UpdateLockHolder& holder, bool sentBefore);

// "OBSAZENO       | ..." and the operator's message for a database file that
// another program of this computer keeps open: nothing was sent, and the
// program must be closed.
QString fileKeptOpenLogLine(const QString& file, const FileUser& program);
QString fileKeptOpenMessage(const QString& file, const FileUser& program);

} // namespace RunOutcome

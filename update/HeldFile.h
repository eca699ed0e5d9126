#pragma once

#include "update/FileUsers.h"

#include <QString>

#include <optional>

// A database file of this computer that the embedded engine keeps for one
// program. When that program is another update run, the run waits and gives
// up as for any other run's hold (exit code 3). The check program ends by
// itself too: the message says to wait for it. Any other program (isql-fb,
// the window of this tool left open, the hotel application) never lets go
// by itself: the operator must close it.

// Whether the program is a run of the update that will end by itself: the
// update program started with an argument (an unattended run) or the fleet.
bool isUpdateRun(const FileUser& program);

// Whether the program is one of this tool's own that ends by itself: an
// update run, the fleet, or the check program (each of its commands ends
// on its own). The operator waits for it instead of ending it; the update
// program's window, which stays until it is closed, is not one.
bool endsByItself(const FileUser& program);

// The program of this computer, other than an update run, that keeps the
// database file open; nothing when the connection string is no file of this
// computer, nobody has it open, or an update run has it.
std::optional<FileUser> programKeepingFile(const QString& connectionString);

// "Databázový soubor F má otevřený jiný program tohoto počítače: uživatel
// U, program P (PID N). Ukončete ho a spusťte <runAgain> znovu." Every value
// one line.
// For a program of this tool that ends by itself (endsByItself): "Databázový
// soubor F má otevřený jiný běh tohoto nástroje, který skončí sám: ...
// Počkejte, až doběhne, a spusťte <runAgain> znovu."
QString fileKeptOpenMessage(const QString& file, const QString& user, const QString& program,
                            const QString& pid, const QString& runAgain, bool endsByItself = false);

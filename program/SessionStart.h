#pragma once

#include <QString>

#include <memory>

class MainWindow;
class Messages;
class RunInterrupt;
class RunLog;
class UpdateSession;

// The session with the database that DPH.ini and aliases.conf beside the
// program name, made once for either mode. An alias other than the default
// one shows the settings box (on messages) first, before anything connects.
// Its runs stop on interrupt when one is given.
std::unique_ptr<UpdateSession> startSession(const QString& programDir, const RunLog& log,
                                            RunInterrupt* interrupt, Messages& messages);

// Shows the window for the first time on its session: the connection is
// opened before the window appears, so that its status label is filled and a
// failed connection's notice comes first.
void showConnected(MainWindow& window, UpdateSession& session);

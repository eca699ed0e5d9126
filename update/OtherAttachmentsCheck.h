#pragma once

#include "db/OtherAttachments.h"
#include "update/UpdateView.h"

#include <QList>
#include <QString>

#include <stdexcept>

class Database;
class EngineError;

// The operator cancelled a run before its first statement; what() is the
// run log's line for it.
class RunCancelled : public std::runtime_error {
  public:
    explicit RunCancelled(const QString& logLine) : std::runtime_error(logLine.toStdString()) {}
    QString logLine() const { return QString::fromStdString(what()); }
};

// Before a run watched from the window sends its first statement: who else
// is attached to the database. The hotel application left open on another
// computer would go on writing beside the update, so the operator is shown
// who it is and chooses, in the view, to look again, go on or cancel.
//
// Nobody is asked in automatic mode; nor for a database that the embedded
// engine of this process serves (a connection string without a host), which
// no other program can attach to; nor when there is no connection to look
// through: the statements then fail as they would have. A look that the
// server refuses on a connection that works (a server newer than the client,
// say) is no empty list: the operator is told and asked.
class OtherAttachmentsCheck {
  public:
    static const QString CancelledLogLine;          // others were attached
    static const QString CancelledUnseenLogLine;    // they could not be seen
    static const QString CancelledNotLookedLogLine; // the server did not answer

    // Looks on the session's one attachment, which the list leaves out.
    OtherAttachmentsCheck(Database& database, UpdateView& view);

    // Looks once per run; a later call does nothing. Throws RunCancelled
    // when the operator cancels.
    void beforeFirstStatement();

  private:
    enum class Look { Clear, Others, Unseen, Failed, NotMade };
    // Reads the monitoring tables in a transaction of its own: the engine
    // keeps one snapshot of them per transaction, and a look in an old one
    // would never see a client leave.
    Look look();
    Look lookOnce();
    Look lookFailed(const EngineError& error);

    Database& database_;
    UpdateView& view_;
    bool looked_ = false;
    QList<OtherAttachment> others_;
    QString user_;
    QString failure_; // the engine's message when the look failed
};

#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class ReadOnlyQueries;

// Someone else attached to the same database: the hotel application on
// another computer, an isql session, a backup. The engine's own attachments
// (cache writer, garbage collector) and this program's are not listed.
// The monitoring tables are read once per transaction: a new look needs new
// ReadOnlyQueries to see a client that has left since.
struct OtherAttachment {
    QString user;
    QString address; // remote address; empty for a local attachment
    QString process; // the client program's path as the client reported it
    QDateTime since; // when it attached, by the server's clock

    // One of this tool's programs (vlhdph2013, vlhdph2013-check,
    // vlhdph2013-fleet): another run, or a window left open. Still a
    // finding, since it holds the database or may take it, but not the
    // hotel application to close.
    bool ownTool() const;
};

// Every attachment but the engine's and the one the queries read on, which
// is the reading program's only one.
QList<OtherAttachment> readOtherAttachments(ReadOnlyQueries& queries);

// "uživatel SYSDBA, adresa 10.0.0.7, proces ..., od ...": the one wording of
// an attachment, in the findings and in the report's list alike; this tool's
// programs are marked "vlhdph2013 (tento nástroj)". What the client reported
// is shown one line a value.
QString attachmentText(const OtherAttachment& attachment);
// Its parts as that wording shows them: the address, "(místní)" for a local
// attachment; the process, marked when it is one of this tool's programs.
QString attachmentAddressText(const OtherAttachment& attachment);
QString attachmentProcessText(const OtherAttachment& attachment);
// Why the other attachments cannot be told, for a user who sees only their own.
QString attachmentsUnseenText(const QString& user);

// Whether this connection's user sees every attachment in the monitoring
// tables. The server shows other users' attachments only to SYSDBA, the
// database's owner and the RDB$ADMIN role; anyone else sees their own, so an
// empty list from them says nothing about the hotel application.
bool seesAllAttachments(ReadOnlyQueries& queries);

// The user this connection reads as, for the report.
QString connectionUser(ReadOnlyQueries& queries);

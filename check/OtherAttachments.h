#pragma once

#include <QList>
#include <QString>

class ReadOnlyQueries;

// Someone else attached to the same database: the hotel application on
// another computer, an isql session, a backup. The engine's own attachments
// (cache writer, garbage collector) and this program's are not listed.
struct OtherAttachment {
    QString user;
    QString address; // remote address; empty for a local attachment
    QString process; // the client program's path as the client reported it
    QString since;   // ISO 8601
};

QList<OtherAttachment> readOtherAttachments(ReadOnlyQueries& queries);

// "uživatel SYSDBA, adresa 10.0.0.7, proces ..., od ...": the one wording of
// an attachment, in the findings and in the report's list alike.
QString attachmentText(const OtherAttachment& attachment);
// Why the other attachments cannot be told, for a user who sees only their own.
QString attachmentsUnseenText(const QString& user);

// Whether this connection's user sees every attachment in the monitoring
// tables. The server shows other users' attachments only to SYSDBA, the
// database's owner and the RDB$ADMIN role; anyone else sees their own, so an
// empty list from them says nothing about the hotel application.
bool seesAllAttachments(ReadOnlyQueries& queries);

// The user this connection reads as, for the report.
QString connectionUser(ReadOnlyQueries& queries);

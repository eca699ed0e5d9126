/*
 * Reads the monitoring tables through ReadOnlyQueries for the attachments other than this one, and
 * words each of them for the findings and the report. readOtherAttachments() gives the list, and
 * seesAllAttachments() tells whether that list can be complete. The text functions build one line
 * per attachment from its parts.
 */
#include "db/OtherAttachments.h"

#include "db/ReadOnlyQueries.h"
#include "text/CzechText.h"
#include "text/OneLine.h"

#include <QRegularExpression>

// MON$TIMESTAMP is a TIMESTAMP WITH TIME ZONE from Firebird 4.0 on, a type
// the Firebird 3 client cannot describe: cast on the server, it reads as the
// server's local time from every server.
QList<OtherAttachment> readOtherAttachments(ReadOnlyQueries& queries) {
    QList<OtherAttachment> out;
    const QList<QList<FieldValue>> rows = queries.values(
        QStringLiteral("select trim(MON$USER), MON$REMOTE_ADDRESS, MON$REMOTE_PROCESS, "
                       "cast(MON$TIMESTAMP as timestamp) "
                       "from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                       "and coalesce(MON$SYSTEM_FLAG, 0) = 0 order by MON$TIMESTAMP"));
    // Columns come in the select's order. Address and process are trimmed but a null stays a null
    // QString, and a null start time becomes an invalid QDateTime.
    for (const QList<FieldValue>& row : rows)
        out << OtherAttachment{row[0].text,
                               row[1].text.isNull() ? QString() : row[1].text.trimmed(),
                               row[2].text.isNull() ? QString() : row[2].text.trimmed(),
                               row[3].timestamp.value_or(QDateTime())};
    return out;
}

bool seesAllAttachments(ReadOnlyQueries& queries) {
    // MON$DATABASE has a single row, so the count is 1 when any of the three conditions holds and
    // 0 otherwise.
    return queries.number(QStringLiteral(
               "select count(*) from MON$DATABASE where CURRENT_USER = 'SYSDBA' "
               "or CURRENT_ROLE = 'RDB$ADMIN' or CURRENT_USER = trim(MON$OWNER)")) > 0;
}

QString connectionUser(ReadOnlyQueries& queries) {
    return queries.value(QStringLiteral("select trim(CURRENT_USER) from RDB$DATABASE"));
}

bool OtherAttachment::ownTool() const {
    // The client reports its executable's path, a Windows one included.
    static const QRegularExpression OwnProgram(
        QStringLiteral(R"((^|[/\\])vlhdph2013(-check|-fleet)?(\.exe)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    // Only the file name at the end of the path counts, after a slash, a backslash or nothing:
    // "C:\Tools\VLHDPH2013-FLEET.EXE" matches, "/opt/myvlhdph2013" does not.
    return OwnProgram.match(process).hasMatch();
}

QString attachmentAddressText(const OtherAttachment& a) {
    return a.address.isEmpty() ? QStringLiteral("(místní)") : oneLine(a.address);
}

QString attachmentProcessText(const OtherAttachment& a) {
    // A process the client did not report, null or empty, is shown as "?".
    QString process = a.process.isEmpty() ? QStringLiteral("?") : oneLine(a.process);
    if (a.ownTool())
        process += QStringLiteral(" — vlhdph2013 (tento nástroj)");
    return process;
}

QString attachmentText(const OtherAttachment& a) {
    return QStringLiteral("uživatel %1, adresa %2, proces %3, od %4")
        .arg(oneLine(a.user), attachmentAddressText(a), attachmentProcessText(a),
             operatorDateTime(a.since));
}

QString attachmentsUnseenText(const QString& user) {
    return QStringLiteral("uživatel %1 vidí jen svá vlastní připojení, zda je hotelová aplikace "
                          "jinde ukončena, nelze ověřit (všechna připojení vidí SYSDBA, vlastník "
                          "databáze a role RDB$ADMIN)")
        .arg(user);
}

/*
 * Manages Firebird grants on the tool's own tables. updateRunnersQuery turns UpdateMetadataRights
 * into a query for the users and roles that hold every listed right, plus the users granted
 * RDB$ADMIN. grantToolTable reads that list and grants full row rights, and generator usage when a
 * generator is given, in one committed transaction. restrictToolTable revokes everything from all
 * other grantees, except SYSDBA, PUBLIC and the table's owner. A name goes into the SQL text only
 * when it is a plain upper-case identifier.
 */
#include "update/ToolTableRights.h"

#include "db/Database.h"
#include "db/EngineError.h"
#include "db/FieldText.h"
#include "db/Statement.h"

#include <QRegularExpression>

namespace {

// RDB$USER_TYPE of a user and of a role.
constexpr int UserType = 8;
constexpr int RoleType = 13;

// The name must start with an upper-case letter, followed by up to 62 upper-case letters, digits,
// _ or $. That allows 1 to 63 characters. A name with lower case or spaces fails, so it is never
// pasted unquoted.
bool plainIdentifier(const QString& name) {
    static const QRegularExpression Plain(QStringLiteral("^[A-Z][A-Z0-9_$]{0,62}$"));
    return Plain.match(name).hasMatch();
}

} // namespace

// Each right adds one exists clause, and the clauses are joined by and. For {"SQL$PROCEDURES",
// "CL"} the clause ends in "M.RDB$PRIVILEGE in ('C', 'L')". A grantee must therefore hold one
// letter of every right.
QString updateRunnersQuery() {
    QString holdsAll;
    for (const MetadataRight& right : UpdateMetadataRights) {
        QStringList letters;
        for (const char* c = right.anyOf; *c; ++c)
            letters << QStringLiteral("'%1'").arg(QLatin1Char(*c));
        holdsAll += QStringLiteral(" and exists (select 1 from RDB$USER_PRIVILEGES M where "
                                   "M.RDB$USER = P.RDB$USER and M.RDB$USER_TYPE = P.RDB$USER_TYPE "
                                   "and M.RDB$RELATION_NAME = '%1' and M.RDB$PRIVILEGE in (%2))")
                        .arg(QLatin1String(right.object), letters.join(QStringLiteral(", ")));
    }
    // %1 appears twice and both take RoleType, so type 13 reads 'ROLE ' and type 8 reads 'USER '.
    // The union adds only users, never roles, that hold membership 'M' in RDB$ADMIN.
    return QStringLiteral(
               "select distinct iif(P.RDB$USER_TYPE = %1, 'ROLE ', 'USER ') || trim(P.RDB$USER) "
               "from RDB$USER_PRIVILEGES P where P.RDB$USER_TYPE in (%1, %2)")
               .arg(RoleType)
               .arg(UserType) +
           holdsAll +
           QStringLiteral(" union select 'USER ' || trim(RDB$USER) from RDB$USER_PRIVILEGES "
                          "where RDB$RELATION_NAME = 'RDB$ADMIN' and RDB$PRIVILEGE = 'M' and "
                          "RDB$USER_TYPE = %1")
               .arg(UserType);
}

// Both lists are read in the same transaction that then revokes. The runners are read first, so a
// grantee that is also a runner is kept.
void restrictToolTable(Database& connection, const QString& table, int lockTimeoutSeconds) {
    try {
        fb::Transaction transaction = connection.startStatementTransaction(lockTimeoutSeconds);
        QStringList runners;
        {
            fb::Statement who(connection.attachment(), transaction.get(), updateRunnersQuery());
            for (const QStringList& row : fetchRowsAsText(who))
                runners << row.value(0).trimmed();
        }
        QStringList others;
        {
            fb::Statement granted(
                connection.attachment(), transaction.get(),
                QStringLiteral(
                    "select distinct iif(P.RDB$USER_TYPE = %2, 'ROLE ', 'USER ') || "
                    "trim(P.RDB$USER) from RDB$USER_PRIVILEGES P where P.RDB$RELATION_NAME = "
                    "'%1' and P.RDB$USER_TYPE in (%2, %3) and P.RDB$USER not in ('SYSDBA', "
                    "'PUBLIC') and P.RDB$USER <> (select RDB$OWNER_NAME from RDB$RELATIONS where "
                    "RDB$RELATION_NAME = '%1')")
                    .arg(table)
                    .arg(RoleType)
                    .arg(UserType));
            for (const QStringList& row : fetchRowsAsText(granted))
                others << row.value(0).trimmed();
        }
        bool revoked = false;
        for (const QString& grantee : others) {
            // The name is the part after the "USER " or "ROLE " prefix. The whole item is matched
            // against the runners, so a user and a role with the same name stay distinct.
            const QString name = grantee.section(QLatin1Char(' '), 1);
            if (runners.contains(grantee) || !plainIdentifier(name))
                continue;
            fb::Statement(connection.attachment(), transaction.get(),
                          QStringLiteral("revoke all on %1 from %2").arg(table, grantee))
                .execute();
            revoked = true;
        }
        // The commit happens only when at least one revoke was sent.
        if (revoked)
            transaction.commit();
    } catch (const std::exception&) {
        // Not allowed to revoke, or the connection gone: as it was.
    }
}

// This returns only a condition fragment for a larger query, not a full query. A right of any kind
// held by PUBLIC makes it true.
QString publicHoldsRightsOn(const QString& table) {
    return QStringLiteral("exists (select * from RDB$USER_PRIVILEGES where RDB$RELATION_NAME = "
                          "'%1' and RDB$USER = 'PUBLIC')")
        .arg(table);
}

QStringList toolTableGrantStatements(const QString& table, const QStringList& updaters,
                                     bool revokePublic, const QString& generator) {
    QStringList statements;
    if (revokePublic)
        statements << QStringLiteral("revoke all on %1 from PUBLIC").arg(table);
    for (const QString& grantee : updaters) {
        const QString name = grantee.section(QLatin1Char(' '), 1);
        // PUBLIC is skipped even when listed, so a grant never hands rights back to it. For
        // example, updaters {"ROLE ADM", "USER bob"} with generator G give two grants: the row
        // rights to ROLE ADM, and usage on generator G to ROLE ADM. "USER bob" is left out because
        // of its lower case.
        if (!plainIdentifier(name) || name == QLatin1String("PUBLIC"))
            continue;
        statements << QStringLiteral("grant select, insert, update, delete on %1 to %2")
                          .arg(table, grantee);
        if (!generator.isEmpty())
            statements
                << QStringLiteral("grant usage on generator %1 to %2").arg(generator, grantee);
    }
    return statements;
}

void grantToolTable(Database& connection, const QString& table, bool revokePublic,
                    int lockTimeoutSeconds, const QString& generator) {
    fb::Transaction transaction = connection.startStatementTransaction(lockTimeoutSeconds);
    QStringList updaters;
    {
        fb::Statement who(connection.attachment(), transaction.get(), updateRunnersQuery());
        for (const QStringList& row : fetchRowsAsText(who))
            updaters << row.value(0);
    }
    for (const QString& sql : toolTableGrantStatements(table, updaters, revokePublic, generator))
        fb::Statement(connection.attachment(), transaction.get(), sql).execute();
    transaction.commit();
}

void grantNewToolTable(Database& connection, const QString& table, int lockTimeoutSeconds,
                       const QString& generator) {
    // Refusals are dropped. Engine errors with a lost connection, and exceptions of any other
    // type, reach the caller.
    try {
        grantToolTable(connection, table, false, lockTimeoutSeconds, generator);
    } catch (const EngineError& error) {
        if (error.connectionLost())
            throw;
    }
}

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

bool plainIdentifier(const QString& name) {
    static const QRegularExpression Plain(QStringLiteral("^[A-Z][A-Z0-9_$]{0,62}$"));
    return Plain.match(name).hasMatch();
}

} // namespace

QString publicHoldsRightsOn(const QString& table) {
    return QStringLiteral("exists (select * from RDB$USER_PRIVILEGES where RDB$RELATION_NAME = "
                          "'%1' and RDB$USER = 'PUBLIC')")
        .arg(table);
}

QStringList toolTableGrantStatements(const QString& table, const QStringList& updaters,
                                     bool revokePublic) {
    QStringList statements;
    if (revokePublic)
        statements << QStringLiteral("revoke all on %1 from PUBLIC").arg(table);
    for (const QString& grantee : updaters) {
        const QString name = grantee.section(QLatin1Char(' '), 1);
        if (!plainIdentifier(name) || name == QLatin1String("PUBLIC"))
            continue;
        statements << QStringLiteral("grant select, insert, update, delete on %1 to %2")
                          .arg(table, grantee);
    }
    return statements;
}

void grantToolTable(Database& connection, const QString& table, bool revokePublic,
                    int lockTimeoutSeconds) {
    fb::Transaction transaction = connection.startStatementTransaction(lockTimeoutSeconds);
    QStringList updaters;
    {
        fb::Statement who(
            connection.attachment(), transaction.get(),
            QStringLiteral(
                "select distinct iif(RDB$USER_TYPE = %1, 'ROLE ', 'USER ') || trim(RDB$USER) "
                "from RDB$USER_PRIVILEGES where RDB$RELATION_NAME = 'REC_CHECKHEAD' and "
                "RDB$PRIVILEGE = 'U' and RDB$USER_TYPE in (%1, %2) "
                "union select 'ROLE ' || trim(CURRENT_ROLE) from RDB$DATABASE "
                "where CURRENT_ROLE not in ('NONE', 'RDB$ADMIN')")
                .arg(RoleType)
                .arg(UserType));
        for (const QStringList& row : fetchRowsAsText(who))
            updaters << row.value(0);
    }
    for (const QString& sql : toolTableGrantStatements(table, updaters, revokePublic))
        fb::Statement(connection.attachment(), transaction.get(), sql).execute();
    transaction.commit();
}

void grantNewToolTable(Database& connection, const QString& table, int lockTimeoutSeconds) {
    try {
        grantToolTable(connection, table, false, lockTimeoutSeconds);
    } catch (const EngineError& error) {
        if (error.connectionLost())
            throw;
    }
}

/*
 * Works out whether the connected user may do what the update does, and says in words what is
 * missing. readUpdateRights reads the user, role and database owner, and stops early for an
 * administrator. Otherwise readMissing gathers the grants and the owners of tables and procedures.
 * It then checks the rights to create the lock table, create or alter the update's procedures, put
 * the trigger on REC_CHECKHEAD, change the rate tables and FBS_VAT, and execute the hotel's
 * procedures. findingText turns the result into one sentence with a remedy.
 */
#include "inspect/UpdateRights.h"

#include "db/EngineError.h"
#include "db/ReadOnlyQueries.h"
#include "inspect/RateStatements.h"
#include "inspect/RequiredObjects.h"
#include "sql/ServerScripts.h"
#include "update/UpdateLock.h"

#include <QHash>
#include <QSet>

namespace {

const QString AdminRole = QStringLiteral("RDB$ADMIN");
// The pseudo-objects that Firebird 3 grants the metadata rights on
// ("grant create table to ...", "grant alter any procedure to ...").
const QString AllTables = QStringLiteral("SQL$TABLES");
const QString AllProcedures = QStringLiteral("SQL$PROCEDURES");

// What the user, the role in use and PUBLIC were granted, as object and
// privilege letter ("POS_TAXES" "U", "SQL$TABLES" "C").
class Granted {
  public:
    // Grants to CURRENT_ROLE are included, so a right held through the role in use counts; a role
    // granted but not in use adds nothing.
    explicit Granted(ReadOnlyQueries& queries) {
        const QList<QStringList> rows = queries.rows(QStringLiteral(
            "select trim(RDB$RELATION_NAME), trim(RDB$PRIVILEGE) from RDB$USER_PRIVILEGES "
            "where RDB$USER = CURRENT_USER or RDB$USER = CURRENT_ROLE or RDB$USER = 'PUBLIC'"));
        for (const QStringList& row : rows)
            granted_.insert(row.value(0) + QLatin1Char(' ') + row.value(1));
    }
    bool has(const QString& object, char privilege) const {
        return granted_.contains(object + QLatin1Char(' ') + QLatin1Char(privilege));
    }

  private:
    QSet<QString> granted_;
};

// Object name to its owner, for tables and for procedures outside packages.
QHash<QString, QString> owners(ReadOnlyQueries& queries, const QString& sql) {
    QHash<QString, QString> out;
    for (const QStringList& row : queries.rows(sql))
        out.insert(row.value(0), row.value(1));
    return out;
}

// Each table appears once, in upper case, in the order of rateStatements().
QStringList rateTables() {
    QStringList out;
    for (const RateStatement& statement : rateStatements())
        if (!out.contains(statement.update.table.toUpper()))
            out << statement.update.table.toUpper();
    return out;
}

QStringList hotelProcedures() {
    QStringList out;
    for (const RequiredObject& object : requiredObjects())
        if (object.kind == RequiredObject::Kind::Procedure)
            out << object.name;
    return out;
}

void readMissing(ReadOnlyQueries& queries, UpdateRights& rights) {
    const Granted granted(queries);
    const QHash<QString, QString> tableOwners =
        owners(queries, QStringLiteral("select trim(RDB$RELATION_NAME), trim(RDB$OWNER_NAME) from "
                                       "RDB$RELATIONS where RDB$VIEW_BLR is null"));
    const QHash<QString, QString> procedureOwners =
        owners(queries, QStringLiteral("select trim(RDB$PROCEDURE_NAME), trim(RDB$OWNER_NAME) from "
                                       "RDB$PROCEDURES where RDB$PACKAGE_NAME is null"));
    // A name missing from the map has an empty owner, so a missing object counts as not owned.
    const auto owns = [&](const QHash<QString, QString>& of, const QString& name) {
        return of.value(name) == rights.user;
    };

    const QString lockTable = QString::fromLatin1(UpdateLock::TableName);
    // An existing lock table, whoever owns it, needs no right; only a missing one needs the create
    // grant on SQL$TABLES.
    if (!tableOwners.contains(lockTable) && !granted.has(AllTables, 'C'))
        rights.missing << QStringLiteral("vytvořit tabulku %1 (CREATE TABLE)").arg(lockTable);

    QStringList toCreate;
    QStringList toAlter;
    for (const ServerScript script : InstallOrder) {
        if (script == ServerScript::CheckHeadDphTrigger)
            continue;
        const QString name = serverScriptName(script).toUpper();
        // A procedure not yet there must be created. One that exists under another owner must be
        // altered, which needs the 'L' grant on SQL$PROCEDURES. One the user owns needs nothing.
        if (!procedureOwners.contains(name))
            toCreate << name;
        else if (!owns(procedureOwners, name))
            toAlter << name;
    }
    if (!toCreate.isEmpty() && !granted.has(AllProcedures, 'C'))
        rights.missing << QStringLiteral("vytvořit procedury %1 (CREATE PROCEDURE)")
                              .arg(toCreate.join(QStringLiteral(", ")));
    if (!toAlter.isEmpty() && !granted.has(AllProcedures, 'L'))
        rights.missing << QStringLiteral("změnit procedury jiného vlastníka %1 (ALTER ANY "
                                         "PROCEDURE)")
                              .arg(toAlter.join(QStringLiteral(", ")));

    const QString checkHead = QStringLiteral("REC_CHECKHEAD");
    // The trigger needs ownership of REC_CHECKHEAD or the 'L' grant on SQL$TABLES; a missing
    // REC_CHECKHEAD also counts as not owned here.
    if (!owns(tableOwners, checkHead) && !granted.has(AllTables, 'L'))
        rights.missing << QStringLiteral("vytvořit trigger na tabulce %1 (ALTER ANY TABLE nebo "
                                         "vlastník tabulky)")
                              .arg(checkHead);

    QStringList unchangeable;
    for (const QString& table : rateTables()) {
        if (!tableOwners.contains(table) || owns(tableOwners, table))
            continue; // a missing table is a finding of its own
        if (!granted.has(table, 'S') || !granted.has(table, 'U'))
            unchangeable << table;
    }
    const QString vatTable = QStringLiteral("FBS_VAT");
    // FBS_VAT needs INSERT rather than UPDATE, because step 2 adds the new rate as a row.
    if (tableOwners.contains(vatTable) && !owns(tableOwners, vatTable) &&
        (!granted.has(vatTable, 'S') || !granted.has(vatTable, 'I')))
        unchangeable << vatTable + QStringLiteral(" (vložení)");
    if (!unchangeable.isEmpty())
        rights.missing << QStringLiteral("číst a měnit tabulky %1 (SELECT, UPDATE)")
                              .arg(unchangeable.join(QStringLiteral(", ")));

    QStringList notExecutable;
    // Procedures that are missing are left to the object check; only existing ones the user
    // neither owns nor may execute are listed.
    for (const QString& procedure : hotelProcedures())
        if (procedureOwners.contains(procedure) && !owns(procedureOwners, procedure) &&
            !granted.has(procedure, 'X'))
            notExecutable << procedure;
    if (!notExecutable.isEmpty())
        rights.missing << QStringLiteral("spouštět procedury hotelu %1 (EXECUTE)")
                              .arg(notExecutable.join(QStringLiteral(", ")));
}

} // namespace

UpdateRights readUpdateRights(ReadOnlyQueries& queries) {
    UpdateRights rights;
    try {
        // One row tells who the user is, which role is in use, who owns the database, and whether
        // the user is a member ('M') of RDB$ADMIN.
        const QStringList who =
            queries
                .rows(QStringLiteral("select trim(CURRENT_USER), trim(CURRENT_ROLE), "
                                     "trim(MON$OWNER), (select count(*) from RDB$USER_PRIVILEGES "
                                     "where RDB$USER = CURRENT_USER and RDB$PRIVILEGE = 'M' "
                                     "and RDB$RELATION_NAME = '%1') from MON$DATABASE")
                          .arg(AdminRole))
                .value(0);
        rights.user = who.value(0);
        const QString role = who.value(1);
        // The server reports no role as NONE, which is kept as an empty role.
        rights.role = role == QLatin1String("NONE") ? QString() : role;
        rights.administrator = rights.user == QLatin1String("SYSDBA") ||
                               rights.user == who.value(2) || rights.role == AdminRole;
        // An administrator may do everything, so missing stays empty and adminRoleUnused stays
        // false.
        if (rights.administrator)
            return rights;
        // Marks a member of RDB$ADMIN who connected without that role; findingText then only asks
        // for the role to be set.
        rights.adminRoleUnused = who.value(3).toInt() > 0;
        readMissing(queries, rights);
    } catch (const EngineError& error) {
        // Fields read before the error stay set, and missing may be partly filled.
        rights.unreadable = error.message();
    }
    return rights;
}

QString UpdateRights::findingText() const {
    const QString whom = role.isEmpty() ? QStringLiteral("Uživatel %1 (bez role)").arg(user)
                                        : QStringLiteral("Uživatel %1 s rolí %2").arg(user, role);
    // An unreadable result gets its own sentence with the server's message; the missing rights and
    // the remedy are then left out.
    if (!unreadable.isEmpty())
        return QStringLiteral("Práva, která aktualizace potřebuje, nelze zjistit: ") + unreadable;
    const QString fix =
        adminRoleUnused
            ? QStringLiteral("Uživatel má přidělenou roli RDB$ADMIN: nastavte v DPH.ini "
                             "Role=RDB$ADMIN.")
            : QStringLiteral("Spusťte aktualizaci jako SYSDBA nebo vlastník databáze, nebo "
                             "uživatelem s přidělenou rolí RDB$ADMIN a v DPH.ini nastavte "
                             "Role=RDB$ADMIN.");
    return whom + QStringLiteral(" nemá práva, která aktualizace potřebuje: ") +
           missing.join(QStringLiteral("; ")) + QStringLiteral(". ") + fix;
}

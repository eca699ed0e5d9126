#pragma once

#include <QString>
#include <QStringList>

class Database;

// Who may touch a table of the tool's own in the hotel database (the update
// lock, and any record the tool keeps there): only those who may run the
// update. PUBLIC gets nothing, so a user without the update's rights can
// neither hold, change, insert nor delete its rows: the server refuses.
//
// Firebird lets SYSDBA, the database's owner, the table's owner and a user
// connected with the role RDB$ADMIN do everything without a grant; that is
// how most hotels run the update. The grant adds, by name, every user and
// role that the pre-flight's rights check accepts as able to run the update
// (updateRunnersQuery). A role that may only change the hotel's rows, as
// the hotel application's own role may (UPDATE on REC_CHECKHEAD and the
// rest, which step 6's VLH_GENERAL_GRANT gives it on every table, the
// tool's included), is no such role: it gets nothing, and what it was given
// on the tool's tables is taken back after step 6 (restrictToolTable).

// The statements that give the table to those users and roles and, when
// PUBLIC holds rights on it (a table made by an older version of the tool),
// take them from PUBLIC. updaters are "USER NAME" or "ROLE NAME" items;
// names that are no plain identifier are left out (dialect 1 has no quoted
// names).
// generator, when given, is the table's own generator of row numbers: the
// same users and roles may take its values.
QStringList toolTableGrantStatements(const QString& table, const QStringList& updaters,
                                     bool revokePublic, const QString& generator = {});

// Reads who may update the hotel accounts and the connection's role, and
// runs the statements above in one transaction of the connection, committed.
// Throws EngineError when the server refuses (a run that may not grant).
void grantToolTable(Database& connection, const QString& table, bool revokePublic,
                    int lockTimeoutSeconds, const QString& generator = {});

// grantToolTable for a table the run has just made. A refusal (a role the
// server does not let this user grant to) leaves the table its owner's and
// the administrators', the safe side, and is no error; a lost connection is.
void grantNewToolTable(Database& connection, const QString& table, int lockTimeoutSeconds,
                       const QString& generator = {});

// The metadata rights that the update needs and the administrators have
// without a grant: creating or changing procedures (step 6), and changing any
// table (the trigger on REC_CHECKHEAD), as RDB$USER_PRIVILEGES keeps them:
// the pseudo-object and the privilege letters of which one suffices. The
// pre-flight's rights check asks these of the connection's user and role.
struct MetadataRight {
    const char* object;
    const char* anyOf;
};
inline constexpr MetadataRight UpdateMetadataRights[] = {
    {"SQL$PROCEDURES", "CL"},
    {"SQL$TABLES", "L"},
};
// "USER NAME" and "ROLE NAME" rows: the users and roles granted all of
// UpdateMetadataRights, and the users granted RDB$ADMIN.
QString updateRunnersQuery();

// Takes back every right on a tool table from users and roles that
// updateRunnersQuery does not list (its owner kept), in one transaction of
// the connection, committed. Never throws; a refusal leaves the rights as
// they were.
void restrictToolTable(Database& connection, const QString& table, int lockTimeoutSeconds);

// The condition, for a query on RDB$USER_PRIVILEGES, that PUBLIC still holds
// a right on the table: "exists (...)" as SQL text.
QString publicHoldsRightsOn(const QString& table);

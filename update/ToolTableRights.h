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
// how most hotels run the update. The grant adds, by name, the role the run
// connects with (Role= of DPH.ini, whoever holds it) and every user and role
// that may update the hotel accounts (UPDATE on REC_CHECKHEAD), the table the
// update changes most.

// The statements that give the table to those users and roles and, when
// PUBLIC holds rights on it (a table made by an older version of the tool),
// take them from PUBLIC. updaters are "USER NAME" or "ROLE NAME" items;
// names that are no plain identifier are left out (dialect 1 has no quoted
// names).
QStringList toolTableGrantStatements(const QString& table, const QStringList& updaters,
                                     bool revokePublic);

// Reads who may update the hotel accounts and the connection's role, and
// runs the statements above in one transaction of the connection, committed.
// Throws EngineError when the server refuses (a run that may not grant).
void grantToolTable(Database& connection, const QString& table, bool revokePublic,
                    int lockTimeoutSeconds);

// grantToolTable for a table the run has just made. A refusal (a role the
// server does not let this user grant to) leaves the table its owner's and
// the administrators', the safe side, and is no error; a lost connection is.
void grantNewToolTable(Database& connection, const QString& table, int lockTimeoutSeconds);

// The condition, for a query on RDB$USER_PRIVILEGES, that PUBLIC still holds
// a right on the table: "exists (...)" as SQL text.
QString publicHoldsRightsOn(const QString& table);

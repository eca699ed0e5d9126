#pragma once

#include <QString>
#include <QStringList>

class ReadOnlyQueries;

// Whether the user and role the update connects with may do what the update
// does: make its lock table, create or replace its procedures, put its
// trigger on REC_CHECKHEAD, change the rate tables and call the hotel's
// procedures. Firebird 3 lets an ordinary user do none of that by default,
// not even create a table; SYSDBA, the database's owner and a user
// connected with the role RDB$ADMIN may do all of it.
struct UpdateRights {
    QString user;
    QString role; // empty: connected without a role
    // SYSDBA, the database's owner, or connected with the role RDB$ADMIN.
    bool administrator = false;
    // The user was granted RDB$ADMIN but does not connect with it.
    bool adminRoleUnused = false;
    // What the update needs and the user and role lack, in Czech, one item
    // per kind of right.
    QStringList missing;
    // The server's message when the rights could not be read at all.
    QString unreadable;

    bool enough() const { return unreadable.isEmpty() && missing.isEmpty(); }
    // The finding's text: what is missing and how to get it.
    QString findingText() const;
};

// Reads the user's, the role's and PUBLIC's privileges and the owners of the
// objects concerned; never throws for a refused query (see unreadable).
UpdateRights readUpdateRights(ReadOnlyQueries& queries);

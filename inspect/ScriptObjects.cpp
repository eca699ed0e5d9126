/*
 * Reads how the server now holds each procedure and the trigger that the update installs, and
 * turns each state into findings. readScriptObjects walks the scripts in install order and treats
 * only the CheckHeadDphTrigger script as the trigger. It queries RDB$TRIGGERS, or RDB$PROCEDURES
 * and RDB$USER_PRIVILEGES, by the object's upper-case name. problems() reads only the fields that
 * fit the object's kind, and allScriptObjectsPresent tells whether every object exists.
 */
#include "inspect/ScriptObjects.h"

#include "db/ReadOnlyQueries.h"
#include "db/SqlText.h"
#include "sql/ServerScripts.h"

namespace {

// Trigger type of RDB$TRIGGERS for "before update".
constexpr int BeforeUpdate = 3;
// Grantee type of RDB$USER_PRIVILEGES for a role. A user may bear the role's
// name, and a grant to that user gives the hotel application nothing.
constexpr int RoleGrantee = 13;

// The table of a trigger, from its script's first line
// "CREATE or ALTER TRIGGER name FOR table".
QString triggerTable(ServerScript script) {
    // Only the first line counts: the text up to the first carriage return, or all of it when
    // there is none, since left(-1) keeps the whole string. "... FOR T" gives T in upper case.
    // Without FOR, or with nothing after it, the result is empty.
    const QString text = serverScriptText(script);
    const QStringList words =
        text.left(text.indexOf(QLatin1Char('\r'))).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const qsizetype at = words.indexOf(QStringLiteral("FOR"));
    return at < 0 ? QString() : words.value(at + 1).toUpper();
}

} // namespace

Findings ScriptObjectState::problems() const {
    const QString what = trigger ? QStringLiteral("Trigger ") : QStringLiteral("Procedura ");
    const QString check = trigger ? QStringLiteral("trigger") : QStringLiteral("procedure");
    // A missing object yields this one finding alone, because its other fields were never read.
    if (!present)
        return {{check, what + name + QStringLiteral(" chybí")}};
    QStringList out;
    if (!valid)
        out << what + name + QStringLiteral(" není platná (nezkompilovaná)");
    if (trigger) {
        // The comparison ignores case, so the form the server returns does not matter against the
        // upper-case expectedTable.
        if (table.compare(expectedTable, Qt::CaseInsensitive) != 0)
            out << what + name + QStringLiteral(" patří tabulce ") + table +
                       QStringLiteral(", ne ") + expectedTable;
        if (!active)
            out << what + name + QStringLiteral(" není aktivní");
        if (!beforeUpdate)
            out << what + name + QStringLiteral(" se nespouští před změnou (BEFORE UPDATE)");
        if (position != 0)
            out << what + name + QStringLiteral(" má pozici %1 místo 0").arg(position);
    }
    Findings findings;
    for (const QString& text : out)
        findings << Finding{check, text};
    // The grant is a finding of its own kind, "grant", apart from the procedure's other problems,
    // and only procedures are checked for it.
    if (!trigger && !granted)
        findings << Finding{QStringLiteral("grant"),
                            what + name + QStringLiteral(" nemá právo EXECUTE pro roli ") +
                                ApplicationRole};
    return findings;
}

QList<ScriptObjectState> readScriptObjects(ReadOnlyQueries& queries) {
    QList<ScriptObjectState> out;
    for (ServerScript script : InstallOrder) {
        ScriptObjectState state;
        state.trigger = script == ServerScript::CheckHeadDphTrigger;
        state.name = serverScriptName(script);
        const QString upper = sqlText(state.name.toUpper());
        if (state.trigger) {
            state.expectedTable = triggerTable(script);
            // value(0) gives an empty list when no row matches, which marks the trigger absent.
            // coalesce turns a null inactive flag into 0 (active) and a null valid flag into 0
            // (not valid).
            const QStringList row =
                queries
                    .rows(QStringLiteral("select trim(RDB$RELATION_NAME), RDB$TRIGGER_TYPE, "
                                         "RDB$TRIGGER_SEQUENCE, coalesce(RDB$TRIGGER_INACTIVE, 0), "
                                         "coalesce(RDB$VALID_BLR, 0) from RDB$TRIGGERS "
                                         "where RDB$TRIGGER_NAME = %1")
                              .arg(upper))
                    .value(0);
            state.present = !row.isEmpty();
            if (state.present) {
                state.table = row[0];
                state.beforeUpdate = row[1].toInt() == BeforeUpdate;
                state.position = row[2].toInt();
                state.active = row[3].toInt() == 0;
                state.valid = row[4].toInt() == 1;
            }
        } else {
            const QStringList row =
                queries
                    .rows(
                        QStringLiteral("select coalesce(RDB$VALID_BLR, 0) from RDB$PROCEDURES "
                                       "where RDB$PROCEDURE_NAME = %1 and RDB$PACKAGE_NAME is null")
                            .arg(upper))
                    .value(0);
            state.present = !row.isEmpty();
            state.valid = state.present && row[0].toInt() == 1;
            // Only an execute ('X') grant made to the role as a role counts (RoleGrantee); a
            // missing procedure is never counted as granted.
            state.granted =
                state.present &&
                queries.number(
                    QStringLiteral("select count(*) from RDB$USER_PRIVILEGES where "
                                   "RDB$USER = %1 and RDB$USER_TYPE = %2 and "
                                   "RDB$RELATION_NAME = %3 and RDB$PRIVILEGE = 'X'")
                        .arg(sqlText(ApplicationRole), QString::number(RoleGrantee), upper)) > 0;
        }
        out << state;
    }
    return out;
}

bool allScriptObjectsPresent(const QList<ScriptObjectState>& objects) {
    for (const ScriptObjectState& o : objects)
        if (!o.present)
            return false;
    // An empty list gives false, so having no scripts never reads as all installed.
    return !objects.isEmpty();
}

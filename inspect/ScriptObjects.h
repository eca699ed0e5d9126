#pragma once

#include "inspect/Finding.h"
#include "sql/ServerScripts.h"

#include <QList>
#include <QString>
#include <QStringList>

class ReadOnlyQueries;

// The procedures and the trigger that the update installs, as the server has
// them now.
struct ScriptObjectState {
    QString name;         // as the update's script spells it
    bool trigger = false; // else a procedure
    bool present = false;
    bool valid = false; // compiled and not invalidated by a change of what it uses
    // Procedures: execute granted to the hotel application's role.
    bool granted = false;
    // Trigger: on which table, active, before update, at which position.
    QString table;
    QString expectedTable;
    bool active = false;
    bool beforeUpdate = false;
    int position = -1;

    // What is wrong with it, one finding per miss ("procedure", "trigger" or
    // "grant"); empty when all is well.
    Findings problems() const;
};

// Names and kinds come from the scripts the update program carries.
QList<ScriptObjectState> readScriptObjects(ReadOnlyQueries& queries);

bool allScriptObjectsPresent(const QList<ScriptObjectState>& objects);

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ReadOnlyQueries;

// The hotel application's objects that the update's statements, its server
// scripts and the stock update use but do not create.
struct RequiredObject {
    enum class Kind { Table, Column, Procedure, Function, Generator, Role };
    Kind kind;
    QString name;  // upper case, as the server stores unquoted names
    QString table; // the table of a column
    bool present = false;

    // "TABLE", "TABLE.COLUMN", "PROCEDURE", ...
    QString displayName() const;
    // The name after its kind in Czech, "generátor REC_POKLDENIK": a
    // generator may bear the name of a table.
    QString describedName() const;
};

QList<RequiredObject> requiredObjects();

// Looks every object up in the system tables. A column of a missing table is
// not listed on its own: the table stands for it.
QList<RequiredObject> checkRequiredObjects(ReadOnlyQueries& queries);

// The objects that are not there.
QList<RequiredObject> missingObjects(const QList<RequiredObject>& checked);

#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class Database;
struct ConnectionSettings;

// Every row of every user table of a database, read in one read-committed
// transaction. Values are text: null is "<null>", dates and times are ISO
// text (so that they compare and sort as text), other values as
// the program reads them. A table's rows are keyed by its primary key; a table
// without one is keyed by the whole row (with a count for equal rows).
struct TableRows {
    QStringList columns;
    QStringList keyColumns;
    QMap<QString, QStringList> rows;

    int column(const QString& name) const;
    // The value of a named column in one row of this table.
    QString value(const QStringList& row, const QString& name) const {
        return row.value(column(name));
    }
};

using TableSnapshot = QMap<QString, TableRows>;

inline const QString NullText = QStringLiteral("<null>");

// Reads the snapshot through the given connection (attaching if needed).
// Throws EngineError when the server refuses.
TableSnapshot takeSnapshot(Database& database);
// The hotel's own tables, without the tool's lock table that a run's hold
// makes and writes whether or not the run sends anything; read on an
// attachment of its own that is gone again when this returns.
TableSnapshot takeHotelSnapshot(const ConnectionSettings& settings);

struct RowChange {
    enum Kind { Inserted, Deleted, Changed };
    QString table;
    QString key;
    Kind kind;
    QStringList columns; // the columns whose value differs (Changed only)
    QStringList before;  // empty for Inserted
    QStringList after;   // empty for Deleted

    QString describe(const TableRows& table) const;
};

// What differs between two snapshots of the same database, table by table.
QList<RowChange> diffSnapshots(const TableSnapshot& before, const TableSnapshot& after);

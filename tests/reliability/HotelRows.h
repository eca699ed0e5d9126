#pragma once

#include "TableSnapshot.h"

#include <QSet>
#include <QString>

// The rows of the hotel that belong to some reservation groups: the groups'
// reservations with their detail rows and rooming lists, and the accounts of
// the groups' clients (a group's number is its client's number) with their
// account rows and cash-journal entries.
struct GroupRows {
    QSet<QString> groups;
    QSet<QString> accounts;
    QSet<QString> reservations;

    // Collects the accounts and reservations of the groups as they stand in
    // each of the snapshots (a later snapshot adds the rows made since).
    void collect(const TableSnapshot& snapshot) {
        const TableRows heads = snapshot.value(QStringLiteral("REC_CHECKHEAD"));
        for (const QStringList& row : heads.rows)
            if (groups.contains(heads.value(row, QStringLiteral("CISLOKLIENTA"))))
                accounts.insert(heads.value(row, QStringLiteral("CISLOUCTU")));
        const TableRows reservationRows = snapshot.value(QStringLiteral("REC_MM_REZERVACE"));
        for (const QStringList& row : reservationRows.rows)
            if (groups.contains(reservationRows.value(row, QStringLiteral("CISLOSKUPINY"))))
                reservations.insert(reservationRows.value(row, QStringLiteral("CISLOREZERVACE")));
    }

    // True when the row (before or after the change) is one of the groups'.
    // Rows of other tables belong to nobody's group.
    bool owns(const RowChange& change, const TableRows& table) const {
        for (const QStringList* row : {&change.before, &change.after}) {
            if (row->isEmpty())
                continue;
            const QString& t = change.table;
            if (t == QLatin1String("REC_CHECKHEAD") &&
                groups.contains(table.value(*row, "CISLOKLIENTA")))
                return true;
            if ((t == QLatin1String("REC_CHECKDTL") || t == QLatin1String("REC_POKLDENIK")) &&
                accounts.contains(table.value(*row, "CISLOUCTU")))
                return true;
            if (t == QLatin1String("REC_MM_REZERVACE") &&
                groups.contains(table.value(*row, "CISLOSKUPINY")))
                return true;
            if ((t == QLatin1String("REC_MM_REZDET") || t == QLatin1String("REC_MM_ROOMINGLIST")) &&
                reservations.contains(table.value(*row, "CISLOREZERVACE")))
                return true;
        }
        return false;
    }
};

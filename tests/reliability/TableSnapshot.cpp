/*
 * Reads every user table of a database into rows of text keyed by their primary key, and compares
 * two such reads. takeSnapshot uses one read transaction for the whole read, which it rolls back
 * at the end. In that transaction it lists the tables, then reads each table's stored columns with
 * their field types and its primary-key columns. It then builds a select that turns dates and
 * times into ISO text and reads every row through readRows. diffSnapshots matches the rows of two
 * snapshots by key into RowChange records, which describe renders as text.
 */
#include "TableSnapshot.h"

#include "db/Database.h"
#include "db/EngineError.h"
#include "db/FbApi.h"
#include "db/FieldText.h"
#include "db/Statement.h"
#include "update/RunRecord.h"
#include "update/UpdateLock.h"

#include <cstring>

namespace {

// Field types of RDB$FIELDS that hold a date or a time.
constexpr int TypeTime = 13;
constexpr int TypeDate = 12;
constexpr int TypeTimestamp = 35;

// Runs sql and returns each fetched row as a list of texts, one per output column. A column whose
// null indicator is set gives NullText, and any other column is rendered by fieldText. The
// indicator is a short at the column's null offset in the row buffer, copied out with memcpy.
QList<QStringList> readRows(Database& database, fb::Transaction& transaction, const QString& sql) {
    QList<QStringList> out;
    fb::Statement statement(database.attachment(), transaction.get(), sql);
    fb::Ref<Firebird::IResultSet> cursor = statement.openCursor();
    const unsigned count = statement.columnCount();
    fb::guarded([&] {
        fb::Status status;
        Firebird::IMessageMetadata* meta = statement.outputMetadata();
        while (cursor->fetchNext(&status, statement.row()) == Firebird::IStatus::RESULT_OK) {
            QStringList fields;
            for (unsigned i = 0; i < count; ++i) {
                short isNull = 0;
                std::memcpy(&isNull, statement.row() + meta->getNullOffset(&status, i),
                            sizeof isNull);
                fields << (isNull ? NullText
                                  : fieldText(database.attachment(), transaction.get(), meta, i,
                                              statement.row()));
            }
            out << fields;
        }
        cursor->close(&status);
        cursor.release();
    });
    return out;
}

QString quoted(const QString& name) {
    return QLatin1Char('\'') + name + QLatin1Char('\'');
}

} // namespace

// Matches case-insensitively. It throws runtime_error when no column has the name, so value() on
// an unknown name throws as well.
int TableRows::column(const QString& name) const {
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    throw std::runtime_error("no column " + name.toStdString());
}

TableSnapshot takeSnapshot(Database& database) {
    if (!database.connected())
        database.open();
    fb::Transaction transaction = database.startReadTransaction();
    TableSnapshot snapshot;
    const QList<QStringList> tables = readRows(
        database, transaction,
        QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where "
                       "coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                       "and RDB$VIEW_BLR is null and RDB$RELATION_TYPE in (0, 1) order by 1"));
    for (const QStringList& t : tables) {
        const QString name = t.first();
        TableRows table;
        QStringList select;
        // Computed columns are left out, so only stored fields are selected. Ordering by field
        // position keeps columns, select and each row's values at the same indexes.
        const QList<QStringList> fields = readRows(
            database, transaction,
            QStringLiteral(
                "select trim(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE from RDB$RELATION_FIELDS RF join "
                "RDB$FIELDS F on F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE where RF.RDB$RELATION_NAME "
                "= %1 "
                "and F.RDB$COMPUTED_BLR is null order by RF.RDB$FIELD_POSITION")
                .arg(quoted(name)));
        for (const QStringList& f : fields) {
            table.columns << f[0];
            const int type = f[1].toInt();
            // Dates and times as ISO text ("2013-01-05 00:00:00.0000"): the
            // full value, independent of the locale, ordered as text.
            const QString c = f[0];
            // Each part is zero-padded. Month 1 becomes "01", and seconds 5.0000 padded to seven
            // characters become "05.0000", so "2013-01-05 00:00:05.0000" sorts correctly as text.
            const QString date =
                QStringLiteral(
                    "extract(year from %1) || '-' || lpad(extract(month from %1), 2, '0') "
                    "|| '-' || lpad(extract(day from %1), 2, '0')")
                    .arg(c);
            const QString time =
                QStringLiteral("lpad(extract(hour from %1), 2, '0') || ':' || lpad(extract(minute "
                               "from %1), 2, '0') || ':' || lpad(extract(second from %1), 7, '0')")
                    .arg(c);
            if (type == TypeTimestamp)
                select << date + QStringLiteral(" || ' ' || ") + time;
            else if (type == TypeDate)
                select << date;
            else if (type == TypeTime)
                select << time;
            else
                select << f[0];
        }
        // Key columns come in the primary key's segment order. A table without a primary key
        // leaves keyColumns empty.
        for (const QStringList& k : readRows(
                 database, transaction,
                 QStringLiteral(
                     "select trim(S.RDB$FIELD_NAME) from RDB$RELATION_CONSTRAINTS C join "
                     "RDB$INDEX_SEGMENTS "
                     "S on S.RDB$INDEX_NAME = C.RDB$INDEX_NAME where C.RDB$RELATION_NAME = %1 and "
                     "C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' order by S.RDB$FIELD_POSITION")
                     .arg(quoted(name))))
            table.keyColumns << k[0];

        QList<int> keyIndexes;
        // Each key column must appear in columns, or column() throws and the snapshot fails.
        for (const QString& k : table.keyColumns)
            keyIndexes << table.column(k);
        for (const QStringList& row : readRows(database, transaction,
                                               QStringLiteral("select %1 from %2")
                                                   .arg(select.join(QStringLiteral(", ")), name))) {
            QString key;
            // Without a primary key, the whole row joined with " | " is the key, plus " #n" for
            // the smallest n not yet taken. Two identical rows "a | b" become "a | b #1" and "a |
            // b #2", so duplicates are matched by count in the diff.
            if (keyIndexes.isEmpty()) {
                key = row.join(QStringLiteral(" | "));
                int n = 1;
                while (table.rows.contains(key + QStringLiteral(" #%1").arg(n)))
                    ++n;
                key += QStringLiteral(" #%1").arg(n);
            } else {
                QStringList parts;
                // Key values are joined in key order. A key of 7 and "X" gives "7 | X".
                for (int i : keyIndexes)
                    parts << row[i];
                key = parts.join(QStringLiteral(" | "));
            }
            table.rows.insert(key, row);
        }
        snapshot.insert(name, table);
    }
    // Only reads were made, so the transaction is rolled back rather than committed.
    transaction.rollbackQuietly();
    return snapshot;
}

QList<RowChange> diffSnapshots(const TableSnapshot& before, const TableSnapshot& after) {
    QList<RowChange> changes;
    // The names of before come first, then tables only in after. A table missing on one side
    // yields an empty TableRows from value(), so all its rows show as inserted or deleted.
    QStringList names = before.keys();
    for (const QString& name : after.keys())
        if (!before.contains(name))
            names << name;
    for (const QString& name : names) {
        const TableRows old = before.value(name);
        const TableRows now = after.value(name);
        for (auto it = old.rows.cbegin(); it != old.rows.cend(); ++it) {
            if (!now.rows.contains(it.key())) {
                changes << RowChange{name, it.key(), RowChange::Deleted, {}, it.value(), {}};
                continue;
            }
            const QStringList& next = now.rows[it.key()];
            QStringList columns;
            // Values are compared by index over the later column list. QStringList::value gives an
            // empty string past a row's end, so a shorter row compares as empty there.
            for (qsizetype i = 0; i < now.columns.size(); ++i)
                if (it.value().value(i) != next.value(i))
                    columns << now.columns[i];
            if (!columns.isEmpty())
                changes << RowChange{name, it.key(), RowChange::Changed, columns, it.value(), next};
        }
        for (auto it = now.rows.cbegin(); it != now.rows.cend(); ++it)
            if (!old.rows.contains(it.key()))
                changes << RowChange{name, it.key(), RowChange::Inserted, {}, {}, it.value()};
    }
    return changes;
}

// The given table supplies the column names. For Changed, table.value looks each column up by name
// and throws if the name is not among them.
QString RowChange::describe(const TableRows& table) const {
    auto row = [&](const QStringList& values) {
        QStringList parts;
        for (qsizetype i = 0; i < table.columns.size(); ++i)
            parts << table.columns[i] + QLatin1Char('=') + values.value(i);
        return parts.join(QStringLiteral(", "));
    };
    switch (kind) {
    case Inserted:
        return QStringLiteral("%1 inserted [%2]: %3").arg(this->table, key, row(after));
    case Deleted:
        return QStringLiteral("%1 deleted [%2]: %3").arg(this->table, key, row(before));
    case Changed: {
        QStringList parts;
        for (const QString& c : columns)
            parts << QStringLiteral("%1 %2 -> %3")
                         .arg(c, table.value(before, c), table.value(after, c));
        return QStringLiteral("%1 changed [%2]: %3")
            .arg(this->table, key, parts.join(QStringLiteral(", ")));
    }
    }
    // Reached only for a kind outside the three enumerators.
    return {};
}

TableSnapshot takeHotelSnapshot(const ConnectionSettings& settings) {
    // The connection is local to this function, so its attachment ends when the function returns.
    Database database(settings);
    TableSnapshot tables = takeSnapshot(database);
    // The lock table and the run record are written by a run whether or not it changes anything,
    // so they are removed before any comparison.
    tables.remove(QString::fromLatin1(UpdateLock::TableName));
    tables.remove(QString::fromLatin1(RunRecord::TableName));
    return tables;
}

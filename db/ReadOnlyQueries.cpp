/*
 * Runs queries on one snapshot transaction, started in the constructor and kept for the object's
 * life. Each call prepares its own statement on that transaction, and value() and number() build
 * on rows().
 */
#include "db/ReadOnlyQueries.h"

#include "db/ConnectionString.h"
#include "db/Database.h"
#include "db/FieldText.h"
#include "db/Statement.h"

#include <stdexcept>

ReadOnlyQueries::ReadOnlyQueries(Database& database) : database_(database) {
    database_.open(); // nothing to do when attached already
    transaction_ = database_.startSnapshotTransaction();
}

ReadOnlyQueries::~ReadOnlyQueries() = default;

QList<QStringList> ReadOnlyQueries::rows(const QString& sql) {
    fb::Statement statement(database_.attachment(), transaction_.get(), sql);
    return fetchRowsAsText(statement, -1, TimestampText::Iso);
}

QList<QList<FieldValue>> ReadOnlyQueries::values(const QString& sql) {
    fb::Statement statement(database_.attachment(), transaction_.get(), sql);
    return fetchRows(statement);
}

// The statement is destroyed unrun at the end of the scope, so only its preparation can fail.
void ReadOnlyQueries::prepareOnly(const QString& sql) {
    fb::Statement statement(database_.attachment(), transaction_.get(), sql);
}

QString ReadOnlyQueries::value(const QString& sql) {
    const QList<QStringList> all = rows(sql);
    if (all.isEmpty() || all.first().isEmpty())
        return QString();
    return all.first().first();
}

std::int64_t ReadOnlyQueries::number(const QString& sql) {
    const QString text = value(sql);
    bool ok = false;
    // A null or empty value, as from no row, fails here: "12" gives 12, while "" throws.
    const std::int64_t n = text.toLongLong(&ok);
    if (!ok)
        throw std::runtime_error("not a whole number: '" + text.toStdString() + "' from " +
                                 sql.toStdString());
    return n;
}

QString describeTarget(const Database& database) {
    return describeTarget(database.settings().alias, database.connectionString());
}

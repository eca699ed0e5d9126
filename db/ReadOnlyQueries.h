#pragma once

#include "db/FbApi.h"
#include "db/FieldText.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class Database;

// Queries in one read-only snapshot transaction of their own on the given
// connection, so that nothing they read can change the database and all of
// them see it as it was at one moment: the check program's, and the update's
// look at who else is attached. Values come
// as text: null is a null QString, timestamps are ISO 8601 ("2012-12-31T18:05:00"),
// other values as the update program reads them.
class ReadOnlyQueries {
  public:
    // Attaches if needed and starts the transaction; throws EngineError.
    explicit ReadOnlyQueries(Database& database);
    ~ReadOnlyQueries();
    ReadOnlyQueries(const ReadOnlyQueries&) = delete;
    ReadOnlyQueries& operator=(const ReadOnlyQueries&) = delete;

    QList<QStringList> rows(const QString& sql);
    // The same rows with dates and timestamps also as values (FieldValue).
    QList<QList<FieldValue>> values(const QString& sql);
    // The first field of the first row; a null QString for no row or null.
    QString value(const QString& sql);
    // The first field of the first row as a whole number (count(*) and the like).
    std::int64_t number(const QString& sql);
    // Prepares the statement and lets it go unrun: whether the server takes
    // its text. Throws EngineError with the server's refusal.
    void prepareOnly(const QString& sql);

  private:
    Database& database_;
    fb::Transaction transaction_;
};

// The alias and, when it differs, what it points to: "VLH (/srv/hotel.fdb)".
QString describeTarget(const Database& database);

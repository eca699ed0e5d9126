#pragma once

#include "db/FbApi.h"

#include <QString>

#include <cstdint>
#include <memory>

class Database;
class StatementGate;
namespace fb {
class Statement;
}

// A query walked row by row on its own read-only transaction, so that it can
// stay open while the statement runner commits other statements beside it.
// Its SQL text is fixed when it is made. Engine errors are not caught here:
// they reach the caller as EngineError. The gate, when given, is asked before
// the query is opened (see StatementGate).
class QueryCursor {
  public:
    QueryCursor(Database& database, QString sql, StatementGate* gate = nullptr);
    ~QueryCursor();
    QueryCursor(const QueryCursor&) = delete;
    QueryCursor& operator=(const QueryCursor&) = delete;

    const QString& sql() const { return sql_; }

    // Opens the query on its first row; opening an open query does nothing.
    void open();
    bool isOpen() const { return bool(cursor_); }
    // True when past the last row (or not open).
    bool eof() const { return eof_; }
    // The named column of the current row as text ("" for null). Throws
    // std::runtime_error when the query has no such column.
    QString fieldByName(const QString& name) const;
    void next();
    // Closes the query; errors are ignored.
    void close() noexcept;

  private:
    void fetch();
    void checkAttachment();

    Database& database_;
    QString sql_;
    StatementGate* gate_;
    fb::Transaction transaction_;
    std::unique_ptr<fb::Statement> statement_;
    fb::Ref<Firebird::IResultSet> cursor_;
    std::uint64_t generation_ = 0;
    bool eof_ = true;
};

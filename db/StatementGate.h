#pragma once

class Database;

// What must be so before anything is sent on a connection, as the layer that
// owns the connection decides it; the database layer itself sets no such
// rule. Asked before each statement's line is written and before a cursor is
// opened, with the connection as it is then (attached, or not since it was
// lost). It refuses by throwing: an EngineError is the statement's own
// failure, any other exception stops whoever sent it.
class StatementGate {
  public:
    virtual ~StatementGate() = default;
    virtual void beforeSending(const Database& database) = 0;
};

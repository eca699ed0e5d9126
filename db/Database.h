#pragma once

#include "ConnectionParams.h"
#include "FbApi.h"

#include <QString>

#include <cstdint>
#include <functional>

// The one connection to the hotel database. Every attachment speaks SQL
// dialect 1 with the UTF8 connection character set and never prompts for a
// login. Statements run in short transactions of their own (see
// startStatementTransaction); the connection itself holds no transaction.
class Database {
  public:
    static constexpr const char* UserNameParam = "USER NAME";
    static constexpr const char* PasswordParam = "PASSWORD";
    static constexpr int SqlDialect = 1;

    // Turns the alias name into the connection string handed to Firebird.
    using AliasResolver = std::function<QString(const QString& alias)>;

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void setAliasName(const QString& alias) { alias_ = alias; }
    const QString& aliasName() const { return alias_; }
    ConnectionParams& params() { return params_; }
    const ConnectionParams& params() const { return params_; }
    void setAliasResolver(AliasResolver resolver) { resolver_ = std::move(resolver); }
    QString connectionString() const;

    // How long a statement waits for a row held by another transaction
    // before it fails with a lock time-out.
    void setLockTimeoutSeconds(int seconds) { lockTimeout_ = seconds; }
    int lockTimeoutSeconds() const { return lockTimeout_; }
    // How long an attach waits for a server that does not answer.
    void setConnectTimeoutSeconds(int seconds) { connectTimeout_ = seconds; }

    // Attaches with the current settings; throws EngineError on failure.
    void open();
    bool connected() const { return bool(attachment_); }
    // Detaches; errors are ignored.
    void close() noexcept;
    // Forgets an attachment that the server no longer serves, so that the
    // next statement attaches anew.
    void dropBroken() noexcept;
    // Incremented on every successful attach; lets cursors tell that the
    // attachment they were opened on is gone.
    std::uint64_t generation() const { return generation_; }

    Firebird::IAttachment* attachment() const { return attachment_.get(); }

    // Read-committed, read-write, waiting at most the lock time-out.
    fb::Transaction startStatementTransaction();
    // Read-committed, read-only: for a cursor held open across statements.
    fb::Transaction startReadTransaction();

  private:
    fb::Transaction startTransaction(bool readOnly);

    QString alias_;
    ConnectionParams params_;
    AliasResolver resolver_;
    fb::Ref<Firebird::IAttachment> attachment_;
    int lockTimeout_ = 10;
    int connectTimeout_ = 15;
    std::uint64_t generation_ = 0;
};

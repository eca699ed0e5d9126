#pragma once

// Thin RAII helpers over Firebird's object-oriented client API.

#include "db/EngineError.h"

#include <firebird/Interface.h>

#include <QString>

#include <memory>
#include <utility>

namespace fb {

Firebird::IMaster* master();
Firebird::IUtil* util();

// A status object for one call sequence, throwing Firebird::FbException on error.
class Status {
  public:
    Status() : wrapper_(master()->getStatus()) {}
    ~Status() { wrapper_.dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    Firebird::ThrowStatusWrapper* operator&() { return &wrapper_; }

  private:
    Firebird::ThrowStatusWrapper wrapper_;
};

// Copies code, SQLCODE and text out of a Firebird status before it goes away.
EngineError toEngineError(Firebird::IStatus* status);

// Runs f, turning Firebird's exception into EngineError.
template <typename F> decltype(auto) guarded(F&& f) {
    try {
        return std::forward<F>(f)();
    } catch (const Firebird::FbException& e) {
        throw toEngineError(e.getStatus());
    }
}

// Owner of a reference-counted interface pointer that is released, never
// committed or closed, when the owner goes away.
template <typename T> class Ref {
  public:
    Ref() = default;
    explicit Ref(T* p) : p_(p) {}
    ~Ref() { reset(); }
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            reset();
            p_ = std::exchange(o.p_, nullptr);
        }
        return *this;
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Hands the pointer over to a call that consumes it (commit, close, detach).
    T* release() { return std::exchange(p_, nullptr); }
    void reset() noexcept {
        if (p_)
            std::exchange(p_, nullptr)->release();
    }

  private:
    T* p_ = nullptr;
};

// Owner of a disposable (not reference-counted) object such as a parameter
// block builder.
template <typename T> struct Disposer {
    void operator()(T* p) const noexcept { p->dispose(); }
};
template <typename T> using Owned = std::unique_ptr<T, Disposer<T>>;

// A transaction that is rolled back unless it was committed.
class Transaction {
  public:
    Transaction() = default;
    explicit Transaction(Firebird::ITransaction* t) : t_(t) {}
    Transaction(Transaction&&) noexcept = default;
    Transaction& operator=(Transaction&&) noexcept = default;
    ~Transaction() { rollbackQuietly(); }

    Firebird::ITransaction* get() const { return t_.get(); }
    explicit operator bool() const { return bool(t_); }
    void commit(); // throws EngineError
    void rollbackQuietly() noexcept;

  private:
    Ref<Firebird::ITransaction> t_;
};

} // namespace fb

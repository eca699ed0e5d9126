#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <stdexcept>

// An error reported by the database engine or the client library: a statement
// the server rejected, a failed attachment, a lost connection.
//
// engineCode is a 16-bit code derived from Firebird's error number
// (facility << 11 | code); for the engine's own errors (facility 0) that is the
// error number minus 335544320, e.g. 25 for lock_conflict (335544345).
// nativeCode is the server's SQLCODE; message is the whole status vector's text,
// its lines joined by a blank, made one line (control and invisible format
// characters a blank each) and bounded by MaxMessageLength.
class EngineError : public std::runtime_error {
  public:
    // Firebird's text is cut here (see oneLine): an exception's message from
    // a trigger may be long; the engine's own messages are far shorter.
    static constexpr qsizetype MaxMessageLength = 2000;

    EngineError(std::uint16_t engineCode, std::int32_t nativeCode, const QString& message,
                std::intptr_t firebirdCode = 0, QList<std::intptr_t> allCodes = {});

    std::uint16_t engineCode() const { return engineCode_; }
    std::int32_t nativeCode() const { return nativeCode_; }
    const QString& message() const { return message_; }
    // The first Firebird error number of the status vector (isc_...), 0 if none.
    std::intptr_t firebirdCode() const { return firebirdCode_; }
    // Whether the status vector holds this Firebird error number anywhere,
    // not only first.
    bool mentions(std::intptr_t code) const {
        return firebirdCode_ == code || allCodes_.contains(code);
    }

    // True when the error means the attachment is gone and must be made anew.
    bool connectionLost() const;

    // The text that follows "ENGINE ERROR   | " in the run log.
    QString logText() const;

    static std::uint16_t engineCodeOf(std::intptr_t firebirdCode);

  private:
    EngineError(QString oneLineMessage, std::uint16_t engineCode, std::int32_t nativeCode,
                std::intptr_t firebirdCode, QList<std::intptr_t> allCodes);

    std::uint16_t engineCode_;
    std::int32_t nativeCode_;
    QString message_;
    std::intptr_t firebirdCode_;
    QList<std::intptr_t> allCodes_;
};

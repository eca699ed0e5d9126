#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>

// The error of a text that should have been a whole number.
class ConversionError : public std::runtime_error {
  public:
    explicit ConversionError(const QString& text);
};

// Reads a 32-bit whole number: optional leading blanks, an optional sign and
// decimal digits, nothing after them ("0042" is 42). Anything else, including
// the empty text and numbers beyond 32 bits, is not a number.
std::optional<std::int32_t> parseInt32(const QString& text);

// As parseInt32, but throws ConversionError ("'x' is not a valid integer value").
std::int32_t toInt32(const QString& text);

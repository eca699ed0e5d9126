/*
 * Parses decimal text into a 32-bit integer by hand; toInt32 wraps parseInt32 and throws
 * ConversionError where parseInt32 gives nothing.
 */
#include "update/IntegerText.h"

ConversionError::ConversionError(const QString& text)
    : std::runtime_error(
          QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString()) {}

std::optional<std::int32_t> parseInt32(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only the space character is skipped, so a leading tab, or any blank after the digits, fails
    // in the digit loop below.
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // A lone sign, or blanks alone, reach the end here and are no number.
    if (i == n)
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // The bound is one past INT32_MAX, so "-2147483648" fits before the sign is applied; any
        // longer number stops here, long before int64 could overflow.
        if (value > std::int64_t(INT32_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t toInt32(const QString& text) {
    if (const auto value = parseInt32(text))
        return *value;
    throw ConversionError(text);
}

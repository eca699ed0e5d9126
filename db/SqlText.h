#pragma once

#include <QString>

// Text as an SQL string literal: inside single quotes, its quotes doubled,
// so that a host or object name can never end the literal early.
inline QString sqlText(const QString& text) {
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

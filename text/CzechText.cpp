/*
 * Formats times and dates in one fixed day.month.year pattern and attaches Czech nouns to counts.
 * czechRows and czechCount both pick the noun through czechPlural, which chooses among three forms
 * by the count's magnitude.
 */
#include "text/CzechText.h"

QString operatorDateTime(const QDateTime& when) {
    if (!when.isValid())
        return QStringLiteral("?");
    // QDateTime::toString with a format is the C locale's: the same digits
    // under every locale setting.
    return when.toString(QStringLiteral("d.M.yyyy H:mm:ss"));
}

QString operatorDate(const QDate& date) {
    if (!date.isValid())
        return QStringLiteral("?");
    return date.toString(QStringLiteral("d.M.yyyy"));
}

QString czechRows(qint64 count) {
    static const QString one = QStringLiteral("řádek");
    static const QString few = QStringLiteral("řádky");
    static const QString many = QStringLiteral("řádků");
    return czechCount(count, one, few, many);
}

const QString& czechPlural(qint64 count, const QString& one, const QString& twoToFour,
                           const QString& fiveAndMore) {
    // Negating in unsigned arithmetic keeps the lowest qint64 from overflowing. For example, -3
    // becomes 3 and picks twoToFour, while 0 falls through to fiveAndMore.
    const quint64 n = count < 0 ? 0ULL - quint64(count) : quint64(count);
    if (n == 1)
        return one;
    if (n >= 2 && n <= 4)
        return twoToFour;
    return fiveAndMore;
}

QString czechCount(qint64 count, const QString& one, const QString& twoToFour,
                   const QString& fiveAndMore) {
    return QString::number(count) + QLatin1Char(' ') +
           czechPlural(count, one, twoToFour, fiveAndMore);
}

// The Czech of the operator's texts: one time format under every locale,
// and the plural that a count asks for.

#include "text/CzechText.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// The counts follow the Czech rule: 1 takes the "one" form, 2 to 4 the "few" form, and every other
// count the "many" form. The count as a whole decides, not its last digit, so 21, 22 and 101 all
// take "běhů". Negatives follow their absolute value, so -1 reads "běh", -3 reads "běhy" and -7
// reads "běhů".
TEST(CzechText, PluralOfOneTwoToFourAndFiveAndMore) {
    struct Case {
        qint64 count;
        const char* text;
    };
    const Case cases[] = {
        {0, "0 běhů"},     {1, "1 běh"},    {2, "2 běhy"},   {3, "3 běhy"},   {4, "4 běhy"},
        {5, "5 běhů"},     {11, "11 běhů"}, {12, "12 běhů"}, {21, "21 běhů"}, {22, "22 běhů"},
        {101, "101 běhů"}, {-1, "-1 běh"},  {-3, "-3 běhy"}, {-7, "-7 běhů"},
    };
    const QString one = QStringLiteral("běh");
    const QString few = QStringLiteral("běhy");
    const QString many = QStringLiteral("běhů");
    for (const Case& c : cases) {
        EXPECT_EQ(czechCount(c.count, one, few, many), QString::fromUtf8(c.text)) << c.count;
        // The number, one blank and czechPlural's word must give the same text as czechCount. The
        // two functions must therefore pick the same form for every count.
        EXPECT_EQ(QString::number(c.count) + QLatin1Char(' ') +
                      czechPlural(c.count, one, few, many),
                  QString::fromUtf8(c.text));
    }
}

// The cases fix the format: day, month and hour have no leading zeros, minutes and seconds have
// two digits, milliseconds are dropped (…49.512 gives …49), the year has four digits even before
// 2000, and an invalid QDateTime gives "?".
TEST(CzechText, OneTimeFormatWithAFourDigitYearWhateverTheLocale) {
    struct Case {
        QDateTime when;
        const char* text;
    };
    const Case cases[] = {
        {QDateTime(QDate(2012, 12, 31), QTime(22, 5, 1)), "31.12.2012 22:05:01"},
        {QDateTime(QDate(2013, 1, 1), QTime(0, 0, 0)), "1.1.2013 0:00:00"},
        {QDateTime(QDate(2026, 12, 14), QTime(16, 18, 49, 512)), "14.12.2026 16:18:49"},
        {QDateTime(QDate(1926, 12, 14), QTime(9, 8, 7)), "14.12.1926 9:08:07"},
        {QDateTime(), "?"},
    };
    // The default locale is what a format by the locale would follow.
    const QLocale before;
    // QLocale::c() is tried alongside the three national locales, so even the bare C locale must
    // give the same text.
    for (const QLocale& locale :
         {QLocale(QLocale::Czech, QLocale::CzechRepublic), QLocale(QLocale::English),
          QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
        // setDefault is process-wide, so each pass makes this locale the one that any
        // locale-following formatter would pick up.
        QLocale::setDefault(locale);
        for (const Case& c : cases)
            EXPECT_EQ(operatorDateTime(c.when), QString::fromLatin1(c.text))
                << locale.name().toStdString();
        EXPECT_EQ(operatorDate(QDate(2012, 12, 31)), QStringLiteral("31.12.2012"));
    }
    // The process default is put back so that later tests in the same binary see the locale they
    // started with.
    QLocale::setDefault(before);
    // An invalid QDate also gives "?", the same as an invalid QDateTime.
    EXPECT_EQ(operatorDate(QDate()), QStringLiteral("?"));
}

} // namespace

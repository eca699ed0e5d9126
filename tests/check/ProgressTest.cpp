#include "CheckFixture.h"
#include "check/ConsoleProgress.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdio>

namespace {

// Two of four tables named: the other two hold no rows, and a restore never
// names such a table with its data.
QString shown(ConsoleProgress::Style style) {
    std::FILE* out = std::tmpfile();
    ConsoleProgress progress(style, out);
    progress.begin(QStringLiteral("Záloha"), 4);
    progress.table(QStringLiteral("POS_TAXES"));
    progress.table(QStringLiteral("FBS_VAT"));
    progress.finish(4);
    progress.end(); // an end after the finish adds nothing
    const QString text = readWritten(out);
    std::fclose(out);
    return text;
}

TEST(Progress, OnATerminalOneBarIsRedrawnInPlace) {
    const QString text = shown(ConsoleProgress::Style::Bar);
    EXPECT_EQ(text.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(text.endsWith(QLatin1Char('\n')));
    // Drawn at the start, for each table and at the end.
    EXPECT_EQ(text.count(QLatin1Char('\r')), 4);
    EXPECT_TRUE(text.contains(QStringLiteral("  0 % ")));
    EXPECT_TRUE(text.contains(QStringLiteral(" 25 % FBS_VAT"))); // one table done
    EXPECT_TRUE(text.contains(QStringLiteral("[") + QString(30, QLatin1Char('#')) +
                              QStringLiteral("] 100 %")));
}

TEST(Progress, ElsewherePlainLines) {
    EXPECT_EQ(shown(ConsoleProgress::Style::Lines),
              QStringLiteral("Záloha: 4 tabulek\n"
                             "Záloha: tabulka 1/4 POS_TAXES\n"
                             "Záloha: tabulka 2/4 FBS_VAT\n"
                             "Záloha: hotovo, tabulek 4/4\n"));
}

// Stopped by an error, the count stays where it was: it never claims the
// tables the work did not get to.
TEST(Progress, AnErrorLeavesTheCountWhereItWas) {
    std::FILE* out = std::tmpfile();
    ConsoleProgress progress(ConsoleProgress::Style::Bar, out);
    progress.begin(QStringLiteral("Obnova"), 4);
    progress.table(QStringLiteral("POS_TAXES"));
    progress.table(QStringLiteral("FBS_VAT"));
    progress.end();
    const QString text = readWritten(out);
    std::fclose(out);
    EXPECT_FALSE(text.contains(QStringLiteral("100 %"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(" 25 % FBS_VAT\033[K\n"))) << text.toStdString();
}

// A restore cannot tell beforehand how many tables its backup holds.
TEST(Progress, WithoutATotalCountsTheTablesAsTheyCome) {
    for (const ConsoleProgress::Style style :
         {ConsoleProgress::Style::Lines, ConsoleProgress::Style::Bar}) {
        std::FILE* out = std::tmpfile();
        ConsoleProgress progress(style, out);
        progress.begin(QStringLiteral("Obnova"), -1);
        progress.table(QStringLiteral("POS_TAXES"));
        progress.table(QStringLiteral("FBS_VAT"));
        progress.finish(3); // one more made without rows
        const QString text = readWritten(out);
        std::fclose(out);
        if (style == ConsoleProgress::Style::Lines) {
            EXPECT_EQ(text, QStringLiteral("Obnova\n"
                                           "Obnova: tabulka 1 POS_TAXES\n"
                                           "Obnova: tabulka 2 FBS_VAT\n"
                                           "Obnova: hotovo, tabulek 3\n"));
        } else {
            EXPECT_TRUE(text.contains(QStringLiteral("\rObnova: tabulka 2 FBS_VAT\033[K")))
                << text.toStdString();
            EXPECT_TRUE(text.endsWith(QStringLiteral("\rObnova: tabulek 3\033[K\n")))
                << text.toStdString();
            EXPECT_FALSE(text.contains(QLatin1Char('%'))) << text.toStdString();
            EXPECT_TRUE(text.endsWith(QLatin1Char('\n')));
        }
    }
}

TEST(Progress, NothingForJson) {
    EXPECT_EQ(shown(ConsoleProgress::Style::Silent), QString());
}

} // namespace

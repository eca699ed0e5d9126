/*
 * Checks oneLine, which makes text safe to show on one bounded line. Controls, Unicode line and
 * paragraph separators, bidirectional overrides and isolates, zero-width characters, the
 * byte-order mark and lone surrogates each become one blank. Text longer than the bound is cut and
 * gets three dots.
 */
#include "text/OneLine.h"

#include <gtest/gtest.h>

namespace {

// The bound counts characters, not UTF-16 units, and the three dots are added on top of it.
TEST(OneLine, ControlCharactersBecomeBlanksAndLengthIsBounded) {
    struct Case {
        const char* name;
        QString text;
        qsizetype max;
        QString expected;
    };
    // Worked cases. "ab" plus the emoji is three characters but four UTF-16 units, so with a bound
    // of 3 the cut falls after the whole emoji. "abcdef" against a bound of 5 keeps "abcde" and
    // adds "...", giving 8 characters. "\r\n" gives two blanks, one for each character.
    const Case cases[] = {
        {"plain text stays", QStringLiteral("Hotel Švejk, recepce"), 200,
         QStringLiteral("Hotel Švejk, recepce")},
        {"line ends and tab", QStringLiteral("a\r\nb\tc\nd"), 200, QStringLiteral("a  b c d")},
        {"escape and NUL", QStringLiteral("x\x1b[2J") + QChar(0) + QStringLiteral("y"), 200,
         QStringLiteral("x [2J y")},
        {"Unicode line separators",
         QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b") + QChar(0x2029) +
             QStringLiteral("c"),
         200, QStringLiteral("a b c")},
        {"bidi overrides and isolates, zero-width characters, byte-order mark",
         QStringLiteral("a") + QChar(0x202E) + QStringLiteral("b") + QChar(0x2066) +
             QStringLiteral("c") + QChar(0x200B) + QChar(0x200D) + QChar(0xFEFF) +
             QStringLiteral("d"),
         200, QStringLiteral("a b c   d")},
        {"C1 controls and DEL (an 8-bit CSI)",
         QStringLiteral("a") + QChar(0x9B) + QStringLiteral("2Jb") + QChar(0x7F), 200,
         QStringLiteral("a 2Jb ")},
        {"a lone surrogate", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), 200,
         QStringLiteral("a b")},
        {"a character beyond the BMP counts once and is never cut in half",
         QStringLiteral("ab") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("cd"), 3,
         QStringLiteral("ab") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("...")},
        {"exactly the bound", QStringLiteral("abcde"), 5, QStringLiteral("abcde")},
        {"over the bound", QStringLiteral("abcdef"), 5, QStringLiteral("abcde...")},
        {"empty", QString(), 5, QString()},
    };
    // The case name is streamed so that a failure says which row broke.
    for (const Case& c : cases)
        EXPECT_EQ(oneLine(c.text, c.max), c.expected) << c.name;
}

} // namespace

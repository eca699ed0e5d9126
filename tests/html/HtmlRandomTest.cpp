// Randomized markup against the layout: whatever the text, the layout ends,
// takes input on every line and keeps its invariants. The seed is fixed so
// that a failure can be reproduced; a failing case is printed in full.

#include "HtmlTestSupport.h"
#include "LayoutInvariants.h"
#include "ui/html/HtmlLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace {

using namespace vlh::html;
using vlh::html::testing::checkLayoutInvariants;
using vlh::html::testing::FixedMetrics;
using vlh::html::testing::testStyle;

// Builds random markup from one seeded mt19937. The test also draws style, rectangle and metrics
// through pick, so the order of all calls fixes each case and a seed reproduces the whole run.
class MarkupGenerator {
  public:
    explicit MarkupGenerator(std::uint32_t seed) : random_(seed) {}

    QString text() {
        QString s;
        // Zero to sixty tokens, so the empty text is among the cases.
        const int tokens = pick(0, 60);
        for (int i = 0; i < tokens; ++i)
            s += token();
        return s;
    }

    // Both bounds are inclusive; pick(0, 2) == 0 is the file's one-in-three test.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  private:
    // One number in three comes from the special list: int extremes, a value beyond int, empty, a
    // non-digit, a sign and padded spaces. The rest are in -300..700.
    QString number() {
        static const std::array<const char*, 10> special = {
            "0", "-1", "5", "2147483647", "-2147483648", "99999999999", "", "x", "+3", " 7 "};
        if (pick(0, 2) == 0)
            return QString::fromLatin1(special[pick(0, int(special.size()) - 1)]);
        return QString::number(pick(-300, 700));
    }

    // Mixes valid hex in both cases, fixed and system names, an unknown name, empty, wrong lengths
    // and non-hex digits.
    QString color() {
        static const std::array<const char*, 12> colors = {
            "#ff0000",  "#FF0000", "#00fF80", "clnavy", "CLNAVY",  "clHighlight",
            "clinfobk", "nothing", "",        "#12",    "#GGGGGG", "#1234567"};
        return QString::fromLatin1(colors[pick(0, int(colors.size()) - 1)]);
    }

    // One in six values is unquoted and one in six has only an opening quote; the other four in
    // six are well-formed. Each result starts with a space, so it can follow the tag name
    // directly.
    QString attribute(const char* name, const QString& value) {
        switch (pick(0, 5)) {
        case 0:
            return QStringLiteral(" %1=%2").arg(QLatin1String(name), value); // no quotes
        case 1:
            return QStringLiteral(" %1=\"%2").arg(QLatin1String(name), value); // one quote
        default:
            return QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), value);
        }
    }

    // There are 28 choices: known tags with and without attributes, unknown or empty tags, a
    // placeholder, and a bare "<" (case 26) or ">" (27, reached through default) to unbalance
    // brackets.
    QString tag() {
        switch (pick(0, 27)) {
        case 0:
            return QStringLiteral("<B>");
        case 1:
            return QStringLiteral("</B>");
        case 2:
            return QStringLiteral("<I>");
        case 3:
            return QStringLiteral("</I>");
        case 4:
            return QStringLiteral("<U>");
        case 5:
            return QStringLiteral("</U>");
        case 6:
            return QStringLiteral("<S>");
        case 7:
            return QStringLiteral("</S>");
        case 8:
            return pick(0, 1) ? QStringLiteral("<br>") : QStringLiteral("<BR>");
        case 9:
            // align is always present, with "x" as an invalid value. indent appears half the time,
            // and bgcolor and bgcolorto appear a third of the time each.
            return QStringLiteral("<P") +
                   attribute("align", QString::fromLatin1(
                                          std::array{"center", "right", "left", "x"}[pick(0, 3)])) +
                   (pick(0, 1) ? attribute("indent", number()) : QString()) +
                   (pick(0, 2) == 0 ? attribute("bgcolor", color()) : QString()) +
                   (pick(0, 2) == 0 ? attribute("bgcolorto", color()) : QString()) +
                   QStringLiteral(">");
        case 10:
            return QStringLiteral("</P>");
        case 11:
            return QStringLiteral("<FONT") +
                   (pick(0, 1) ? attribute("color", color()) : QString()) +
                   (pick(0, 2) == 0 ? attribute("bgcolor", color()) : QString()) +
                   (pick(0, 1) ? attribute("size", number()) : QString()) +
                   (pick(0, 3) == 0 ? attribute("face", QStringLiteral("Arial")) : QString()) +
                   QStringLiteral(">");
        case 12:
            return QStringLiteral("</FONT>");
        case 13:
            return QStringLiteral("<HR") + (pick(0, 1) ? attribute("color", color()) : QString()) +
                   QStringLiteral(">");
        case 14:
            return pick(0, 1) ? QStringLiteral("<UL>") : QStringLiteral("</UL>");
        case 15:
            return QStringLiteral("<LI") +
                   (pick(0, 1) ? attribute("type", QString::fromLatin1(std::array{
                                                       "square", "circle", "x", ""}[pick(0, 3)]))
                               : QString()) +
                   (pick(0, 2) == 0 ? attribute("color", color()) : QString()) +
                   QStringLiteral(">");
        case 16:
            return QStringLiteral("</LI>");
        case 17:
            return QString::fromLatin1(
                std::array{"<SUB>", "<SUP>", "</SUB>", "<SHAD>", "</SHAD>"}[pick(0, 4)]);
        case 18:
            return pick(0, 1) ? QStringLiteral("<HI>") : QStringLiteral("</HI>");
        case 19:
            return pick(0, 1) ? QStringLiteral("<E>") : QStringLiteral("</E>");
        case 20:
            return pick(0, 1) ? QStringLiteral("<Z>") : QStringLiteral("</Z>");
        case 21:
            return pick(0, 1) ? QStringLiteral("<A href=\"http://x\">") : QStringLiteral("</A>");
        case 22:
            return QStringLiteral("<IND") + attribute("x", number()) + QStringLiteral(">");
        case 23:
            return pick(0, 1)
                       ? QStringLiteral("<ROT") + attribute("a", number()) + QStringLiteral(">")
                       : QStringLiteral("</ROT>");
        case 24:
            return QStringLiteral("<#pole>");
        case 25:
            return QString::fromLatin1(std::array{"<IMG src=\"x\">", "<BODY bgcolor=\"clred\">",
                                                  "<BLINK>", "<OF x=\"5\">", "<>",
                                                  "</>"}[pick(0, 5)]);
        case 26:
            return QStringLiteral("<");
        default:
            return QStringLiteral(">");
        }
    }

    // Two in five tokens are tags and two in five are words. Words cover entities, stray and
    // doubled ampersands, the three line-break forms and a tab. The remaining fifth is raw UTF-16
    // units.
    QString token() {
        static const std::array<const char*, 22> words = {
            "a",         "aa",   "Před", "spuštěním", "účty",   "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
            "&amp;",     "&lt;", "&gt;", "&nbsp;",    "&quot;", "&euro;",
            "&AMP;amp;", "&",    " & ",  "&&",        " ",      "  ",
            "\r",        "\n",   "\r\n", "\t"};
        switch (pick(0, 4)) {
        case 0:
        case 1:
            return tag();
        case 2:
        case 3:
            return QString::fromUtf8(words[pick(0, int(words.size()) - 1)]);
        default: {
            // Any UTF-16 unit, lone surrogates and control characters included.
            QString s;
            const int n = pick(1, 4);
            for (int i = 0; i < n; ++i)
                s += QChar(char16_t(pick(0, 2) == 0 ? pick(0, 0xFFFF) : pick(0, 0x7F)));
            return s;
        }
        }
    }

    std::mt19937 random_;
};

TEST(HtmlRandomMarkup, LayoutEndsAndKeepsItsInvariants) {
    // The seed is fixed, so the 5000 cases are the same on every run of the same build.
    MarkupGenerator generator(20130101u);
    // Besides a normal size, these include 1x1, empty, an offset origin and a negative size.
    const std::array<QRect, 6> rects = {QRect(0, 0, 514, 137), QRect(0, 0, 1, 1),
                                        QRect(0, 0, 0, 0),     QRect(3, 4, 40, 10),
                                        QRect(0, 0, -5, -5),   QRect(10, 10, 209, 40)};
    for (int i = 0; i < 5000; ++i) {
        const QString text = generator.text();
        Style style = testStyle();
        // Word wrap is on three times in four.
        style.wordWrap = generator.pick(0, 3) != 0;
        style.lineSpacing = generator.pick(0, 4);
        // One in four fonts gets a pixel size, which leaves pointSize at -1, so
        // FixedMetrics::textHeight takes its pixelSize branch; the rest take the point-size
        // branch.
        if (generator.pick(0, 3) == 0)
            style.font.setPixelSize(generator.pick(1, 40));
        else
            style.font.setPointSize(generator.pick(1, 30));
        // One rectangle in five is random and may have a negative width or height.
        const QRect rect = generator.pick(0, 4) == 0
                               ? QRect(0, 0, generator.pick(-10, 600), generator.pick(-10, 300))
                               : rects[generator.pick(0, int(rects.size()) - 1)];
        // A width of 0..12 per unit includes zero, and a height numerator of 0..3 over 1 lets a
        // line be 0 to 3 times the font size, zero included.
        const FixedMetrics metrics(generator.pick(0, 12), generator.pick(0, 3), 1);

        const Layout layout = layoutHtml(text, rect, style, metrics);
        const QString broken = checkLayoutInvariants(text, style, layout);
        // The first broken case stops the test and prints its index, the broken rule and the full
        // markup.
        ASSERT_TRUE(broken.isEmpty())
            << "case " << i << ": " << broken.toStdString() << "\nmarkup: " << text.toStdString();

        // The same input lays out the same way: no state survives a drawing.
        const Layout again = layoutHtml(text, rect, style, metrics);
        // Only the plain text and the line count are compared between the two layouts.
        ASSERT_EQ(again.plainText(), layout.plainText()) << "case " << i;
        ASSERT_EQ(again.lines.size(), layout.lines.size()) << "case " << i;
    }
}

} // namespace

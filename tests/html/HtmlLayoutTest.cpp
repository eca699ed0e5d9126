// The line layout of the markup, measured with FixedMetrics: every character
// 10 px wide, a font's height twice its point size (the label font: 20 px).

#include "ui/html/HtmlLayout.h"
#include "HtmlTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace vlh::html;
using vlh::html::testing::FixedMetrics;
using vlh::html::testing::testStyle;

// A 200 by 100 rectangle: twenty characters of the 10 px fixed width fill a line exactly, and five
// 20 px lines fill the height.
const QRect kRect(0, 0, 200, 100);

// Lays out text with the test style and FixedMetrics unless given others; the style is taken by
// value so callers can pass a changed copy.
Layout lay(const QString& text, const QRect& rect = kRect, Style style = testStyle(),
           const TextMetrics& metrics = FixedMetrics()) {
    return layoutHtml(text, rect, style, metrics);
}

// Takes UTF-8 literals, so the Czech cases keep their letters; metrics are always FixedMetrics
// here.
Layout lay(const char* text, const QRect& rect = kRect, Style style = testStyle()) {
    return lay(QString::fromUtf8(text), rect, style);
}

Style noWrap() {
    Style style = testStyle();
    style.wordWrap = false;
    return style;
}

// The first text item whose text is `text`; fails the test when there is none.
LayoutItem run(const Layout& layout, const QString& text) {
    // The whole run text must match, blanks included, so a run followed by a blank is looked up
    // as, for example, "bbbb ".
    for (const LayoutItem& item : layout.items)
        if (item.kind == ItemKind::Text && item.text == text)
            return item;
    // A non-fatal failure: the test goes on with an empty item, whose fields then fail the
    // comparisons that follow.
    ADD_FAILURE() << "no run \"" << text.toStdString() << "\" in \""
                  << layout.plainText().toStdString() << "\"";
    return LayoutItem();
}

LayoutItem run(const Layout& layout, const char* text) {
    return run(layout, QString::fromUtf8(text));
}

// ---------------------------------------------------------------------------
// Alignment and indent

struct PlaceCase {
    const char* markup;
    QRect rect;
    int x;     // where the first line starts
    int width; // its width for alignment
};

std::ostream& operator<<(std::ostream& os, const PlaceCase& c) {
    return os << c.markup;
}

class LinePlacement : public ::testing::TestWithParam<PlaceCase> {};

// Each case checks where the first line starts, the width it was aligned with, and that its first
// text run starts at the same x.
TEST_P(LinePlacement, StartsWhereAlignmentAndIndentPutIt) {
    const Layout layout = lay(GetParam().markup, GetParam().rect);
    ASSERT_FALSE(layout.lines.isEmpty());
    EXPECT_EQ(layout.lines[0].rect.x(), GetParam().x);
    EXPECT_EQ(layout.lines[0].rect.width(), GetParam().width);
    const QList<LayoutItem> runs = layout.textItems(0);
    ASSERT_FALSE(runs.isEmpty());
    EXPECT_EQ(runs.front().rect.x(), GetParam().x);
}

// Centred text starts at (rect width - text width) / 2 and right-aligned text at rect width - text
// width, both from the rectangle's x. "ABC" is 30 px, so it starts at 85 and 170 at x 0, and at 92
// and 177 at x 7. With width 201 and "AB", (201 - 20) / 2 = 90.5 gives 90. "flushRight" contains
// "right" and aligns right; "middle" and "" contain no known word and stay left.
INSTANTIATE_TEST_SUITE_P(
    Alignment, LinePlacement,
    ::testing::Values(PlaceCase{"ABC", kRect, 0, 30},
                      PlaceCase{"<P align=\"center\">ABC</P>", kRect, 85, 30},
                      PlaceCase{"<P ALIGN=\"CENTER\">ABC", kRect, 85, 30},
                      PlaceCase{"<p Align=\"Right\">ABC", kRect, 170, 30},
                      PlaceCase{"<P align=\"right\">ABC", QRect(7, 0, 200, 50), 177, 30},
                      PlaceCase{"<P align=\"center\">ABC", QRect(7, 0, 200, 50), 92, 30},
                      PlaceCase{"<P align=\"left\">ABC", QRect(7, 0, 200, 50), 7, 30},
                      // Halving drops the odd pixel.
                      PlaceCase{"<P align=\"center\">AB", QRect(0, 0, 201, 50), 90, 20},
                      // ALIGN values are searched for the words, not compared.
                      PlaceCase{"<P align=\"flushRight\">ABC", kRect, 170, 30},
                      PlaceCase{"<P align=\"middle\">ABC", kRect, 0, 30},
                      PlaceCase{"<P align=\"\">ABC", kRect, 0, 30}));

// A line wider than the rectangle starts at its x whatever the alignment, and keeps its measured
// width: 25 characters are 250 px. Twenty characters fill 200 px exactly, which centre and right
// alignment also place at 0.
INSTANTIATE_TEST_SUITE_P(
    TooWide, LinePlacement,
    ::testing::Values(PlaceCase{"<P align=\"center\">ABCDEFGHIJKLMNOPQRSTUVWXY", kRect, 0, 250},
                      PlaceCase{"<P align=\"right\">ABCDEFGHIJKLMNOPQRSTUVWXY", kRect, 0, 250},
                      PlaceCase{"<P align=\"right\">ABCDEFGHIJKLMNOPQRST", kRect, 0, 200},
                      PlaceCase{"<P align=\"center\">ABCDEFGHIJKLMNOPQRST", kRect, 0, 200}));

// The indent is added after alignment: centred 85 + 5 = 90, right 170 - 10 = 160. A non-numeric
// indent counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Indent, LinePlacement,
    ::testing::Values(PlaceCase{"<P indent=\"20\">ABC", kRect, 20, 30},
                      PlaceCase{"<P align=\"center\" indent=\"5\">ABC", kRect, 90, 30},
                      PlaceCase{"<P align=\"right\" indent=\"-10\">ABC", kRect, 160, 30},
                      PlaceCase{"<P indent=\"x\">ABC", kRect, 0, 30}));

// Three blanks after the tag make the run "   ABC" of 60 px, centred at (200 - 60) / 2 = 70. The
// blank before a break is left out of the width, so "ABC " is aligned as 30 px and "ab " as 20 px.
// An inner blank counts, so "a b" is 30 px.
INSTANTIATE_TEST_SUITE_P(Blanks, LinePlacement,
                         ::testing::Values(
                             // Blanks at both ends of the text are stripped; a blank that ends a
                             // line does not count for alignment.
                             PlaceCase{"   <P align=\"center\">ABC   ", kRect, 85, 30},
                             // Blanks after a tag are not at an end of the text: they are runs.
                             PlaceCase{"<P align=\"center\">   ABC", kRect, 70, 60},
                             PlaceCase{"<P align=\"right\">ABC <br>next", kRect, 170, 30},
                             PlaceCase{"<P align=\"center\">ab <br>", kRect, 90, 20},
                             PlaceCase{"<P align=\"right\">a b", kRect, 170, 30}));

TEST(HtmlLayout, AlignmentInForceAtTheEndOfTheLineAppliesToTheWholeLine) {
    const Layout layout = lay("A<P align=\"right\">B");
    ASSERT_EQ(layout.lines.size(), 1);
    EXPECT_EQ(layout.plainText(), QStringLiteral("AB"));
    // One line "AB" of 20 px is right-aligned at 200 - 20 = 180, although "A" came before the P
    // tag.
    EXPECT_EQ(layout.lines[0].rect.x(), 180);
    EXPECT_EQ(layout.lines[0].alignment, Alignment::Right);
}

TEST(HtmlLayout, CentredParagraphOverTwoLabelLinesCentresBoth) {
    const QString text =
        joinHtmlLines({QStringLiteral("<P align=\"center\">A<br>"), QStringLiteral("B</P>")});
    const Layout layout = lay(text);
    EXPECT_EQ(layout.plainText(), QStringLiteral("A\nB"));
    // Each letter is 10 px and centred at (200 - 10) / 2 = 95, so the alignment set in the first
    // label line still holds after the break.
    EXPECT_EQ(run(layout, "A").rect.x(), 95);
    EXPECT_EQ(run(layout, "B").rect.x(), 95);
}

TEST(HtmlLayout, AlignmentAndIndentSurviveTheClosingParagraph) {
    const Layout layout = lay("<P align=\"center\">A</P>B<br>C<P align=\"left\">D<br>E");
    ASSERT_EQ(layout.plainText(), QStringLiteral("A\nB\nCD\nE"));
    // The closing P breaks the line but keeps centre for B. The left P tag does not break, so C
    // shares a line with D, and that line is left-aligned because left is in force at its end.
    EXPECT_EQ(run(layout, "A").rect.x(), 95);
    EXPECT_EQ(run(layout, "B").rect.x(), 95);
    EXPECT_EQ(run(layout, "C").rect.x(), 0);
    EXPECT_EQ(run(layout, "E").rect.x(), 0);

    const Layout indented = lay("<P indent=\"30\">A</P>B");
    // The indent set before the closing P also applies to the line after it.
    EXPECT_EQ(run(indented, "B").rect.x(), 30);
}

TEST(HtmlLayout, IndentShiftsWithoutNarrowing) {
    // 150 px of text after a 100 px indent still fits the 200 px rectangle's width rule.
    const Layout layout = lay("<P indent=\"100\">aaaaa bbbbbbbbb");
    EXPECT_EQ(layout.lines.size(), 1);
    // "aaaaa " is 60 px, so the second run starts at 100 + 60 = 160, and the line reaches 250 px
    // without being broken.
    EXPECT_EQ(run(layout, "bbbbbbbbb").rect.x(), 160);
}

// ---------------------------------------------------------------------------
// Word wrap

struct WrapCase {
    // markup is laid out in a rectangle width px wide; lines is the expected plain text with "\n"
    // between the lines.
    const char* markup;
    int width;
    const char* lines;
};

std::ostream& operator<<(std::ostream& os, const WrapCase& c) {
    return os << c.markup << " in " << c.width;
}

class WordWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WordWrap, BreaksAtBlanksByTheWidthRule) {
    const Layout layout = lay(GetParam().markup, QRect(0, 0, GetParam().width, 500));
    EXPECT_EQ(layout.plainText(), QString::fromUtf8(GetParam().lines));
}

// At width 100, "aaaa " and "bbbb " are 50 px each and make 100, which is not less than 100, so
// "bbbb" moves down. At 101 they fit, and "cccc" would make 140. "aa xxxxxxxxxx" stays one 130 px
// line at width 100. In the Czech case at 150, "Před " and "spuštěním " make 150, so every word
// starts a line.
INSTANTIATE_TEST_SUITE_P(Cases, WordWrap,
                         ::testing::Values(
                             // A run that makes the line exactly as wide as the rectangle moves on.
                             WrapCase{"aaaa bbbb cccc", 100, "aaaa\nbbbb cccc"},
                             WrapCase{"aaaa bbbb cccc", 101, "aaaa bbbb\ncccc"},
                             WrapCase{"aaaa bbbb cccc", 200, "aaaa bbbb cccc"},
                             // A word wider than the label stays where it comes and overflows.
                             WrapCase{"aa xxxxxxxxxxxxxxx bb", 100, "aa xxxxxxxxxxxxxxx\nbb"},
                             WrapCase{"xxxxxxxxxxxxxxx bb", 100, "xxxxxxxxxxxxxxx\nbb"},
                             WrapCase{"aa xxxxxxxxxx", 100, "aa xxxxxxxxxx"},
                             // A non-breaking blank joins the words into one run.
                             WrapCase{"aaaa&nbsp;bbbb cc", 100, "aaaa bbbb\ncc"},
                             // Hidden text takes no room, so it pushes nothing to the next line.
                             WrapCase{"aaaaaaa <Z>hh</Z>b", 100, "aaaaaaa b"},
                             // Tags split runs without being places to break.
                             WrapCase{"aaaa<B>bbbb</B> cccc", 100, "aaaabbbb\ncccc"},
                             WrapCase{"Před spuštěním aktualizace zkontrolujte", 150,
                                      "Před\nspuštěním\naktualizace\nzkontrolujte"}));

TEST(HtmlLayout, WrappedLineKeepsItsRunsInOrder) {
    const Layout layout = lay("aaaa bbbb cccc", QRect(0, 0, 100, 100));
    ASSERT_EQ(layout.lines.size(), 2);
    // The second line starts at y 20, one label-font line down; "bbbb " is 50 px with its trailing
    // blank, so "cccc" starts at 50.
    EXPECT_EQ(run(layout, "bbbb ").rect, QRect(0, 20, 50, 20));
    EXPECT_EQ(run(layout, "cccc").rect, QRect(50, 20, 40, 20));
}

TEST(HtmlLayout, WithoutWordWrapALongLineEndsInAnEllipsis) {
    const Layout layout = lay("aaaa bbbb cccc<B>dd</B>", QRect(0, 0, 100, 100), noWrap());
    ASSERT_EQ(layout.lines.size(), 1);
    // "aaaa bbbb cccc" and "dd" measure 160 px. The laid-out line drops "cccc", "dd" and the blank
    // before them and ends in the ellipsis, keeping every item's right edge at most 99, the
    // rectangle's last pixel column.
    EXPECT_TRUE(layout.lines[0].elided);
    EXPECT_EQ(layout.plainText(), QString::fromUtf8("aaaa bbbb…"));
    EXPECT_EQ(layout.lines[0].rect.width(), 160); // the measured line, for alignment
    for (const LayoutItem& item : layout.items)
        EXPECT_LE(item.rect.right(), 99);
}

TEST(HtmlLayout, WithoutWordWrapAFittingLineIsWhole) {
    const Layout layout = lay("aaaa bbbb", QRect(0, 0, 100, 100), noWrap());
    EXPECT_EQ(layout.plainText(), QStringLiteral("aaaa bbbb"));
    // 90 px fits the 100 px rectangle, so nothing is cut and elided stays false.
    EXPECT_FALSE(layout.lines[0].elided);
}

// ---------------------------------------------------------------------------
// Line height, empty lines and the cut at the bottom

TEST(HtmlLayout, TwoBreaksLeaveAnEmptyLineOfTheCurrentFontsHeight) {
    Layout layout = lay("A<br><br>B");
    ASSERT_EQ(layout.lines.size(), 3);
    EXPECT_EQ(layout.plainText(), QStringLiteral("A\n\nB"));
    // In the label font each line is 20 px, so the empty middle line spans 20 to 40.
    EXPECT_EQ(layout.lines[1].rect.y(), 20);
    EXPECT_EQ(layout.lines[1].rect.height(), 20);
    EXPECT_EQ(layout.lines[2].rect.y(), 40);

    layout = lay("<FONT size=\"5\">A<br><br>B");
    ASSERT_EQ(layout.lines.size(), 3);
    // Size 5 is 16 pt, 32 px here, so the empty line is 32 px high and the third line starts at
    // 64.
    EXPECT_EQ(layout.lines[1].rect.height(), 32);
    EXPECT_EQ(layout.lines[2].rect.y(), 64);
}

TEST(HtmlLayout, RunsOfDifferentHeightsShareTheLineBottom) {
    const Layout layout = lay("a<FONT size=\"20\">b</FONT>c<br>d");
    // The 20 pt run is 40 px high and sets the line's textHeight. The 20 px runs sit 20 px lower
    // so that their bottoms meet at 40, and the next line starts at 40.
    EXPECT_EQ(run(layout, "a").rect, QRect(0, 20, 10, 20));
    EXPECT_EQ(run(layout, "b").rect, QRect(10, 0, 10, 40));
    EXPECT_EQ(run(layout, "c").rect, QRect(20, 20, 10, 20));
    EXPECT_EQ(run(layout, "d").rect.y(), 40);
    EXPECT_EQ(layout.lines[0].textHeight, 40);
}

TEST(HtmlLayout, LineSpacingFollowsEveryLine) {
    Style style = testStyle();
    style.lineSpacing = 5;
    const Layout layout = lay("a<br>b<br>c", kRect, style);
    ASSERT_EQ(layout.lines.size(), 3);
    // The spacing comes after every line: 20 + 5 = 25, then 50.
    EXPECT_EQ(layout.lines[1].rect.y(), 25);
    EXPECT_EQ(layout.lines[2].rect.y(), 50);
}

struct CutCase {
    int height;
    int lines;
    bool truncated;
};

std::ostream& operator<<(std::ostream& os, const CutCase& c) {
    return os << "height " << c.height;
}

class CutAtBottom : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutAtBottom, DropsWholeLinesThatWouldPassTheBottom) {
    // The rectangle starts at y 10 and each line is 20 px.
    const Layout layout = lay("A<br>B<br>C<br>D<br>E", QRect(0, 10, 200, GetParam().height));
    EXPECT_EQ(layout.lines.size(), GetParam().lines);
    EXPECT_EQ(layout.truncated, GetParam().truncated);
    // The first n letters of "A\nB\nC\nD\nE" and the n - 1 breaks between them.
    EXPECT_EQ(layout.plainText(), QStringLiteral("A\nB\nC\nD\nE").left(2 * GetParam().lines - 1));
    EXPECT_EQ(layout.lines[0].rect.y(), 10);
}

// Line n ends at 10 + 20n. Height 100 has room down to y 110, so all five lines fit. At 99 the
// fifth would end past the bottom and is dropped; 60 holds three exactly and 59 holds two. Even
// height 10 or 0 keeps the first line, marked truncated.
INSTANTIATE_TEST_SUITE_P(Heights, CutAtBottom,
                         ::testing::Values(CutCase{100, 5, false}, CutCase{99, 4, true},
                                           CutCase{60, 3, true}, CutCase{59, 2, true},
                                           CutCase{10, 1, true}, CutCase{0, 1, true}));

TEST(HtmlLayout, CutUsesTheFontAtTheStartOfTheLineJustDrawn) {
    // After the first line the next one starts at 20; the first line began in
    // the 20 px font, so 20 + 20 fits in 50, although the font is then 40 px.
    const Layout layout = lay("A<FONT size=\"20\"><br>B", QRect(0, 0, 200, 50));
    EXPECT_EQ(layout.plainText(), QStringLiteral("A\nB"));
    EXPECT_FALSE(layout.truncated);
}

// ---------------------------------------------------------------------------
// Entities and ampersands in runs

struct EntityCase {
    const char* markup;
    const char* plain;
    // The positions, in the line's plain text, of the characters to underline.
    QList<int> mnemonics;
};

std::ostream& operator<<(std::ostream& os, const EntityCase& c) {
    return os << c.markup;
}

class RunEntities : public ::testing::TestWithParam<EntityCase> {};

TEST_P(RunEntities, AreDrawnAsTheirCharacters) {
    const Layout layout = lay(GetParam().markup, QRect(0, 0, 500, 100));
    EXPECT_EQ(layout.plainText(), QString::fromUtf8(GetParam().plain));
    QList<int> mnemonics;
    int offset = 0;
    // Adding up run lengths turns each run's own mnemonic indexes into positions in the whole
    // line.
    for (const LayoutItem& item : layout.textItems(0)) {
        // An escaped "<B>" must be shown as text and must not turn bold.
        EXPECT_FALSE(item.font.bold()) << item.text.toStdString();
        for (int index : item.mnemonicIndexes)
            mnemonics.append(offset + index);
        offset += int(item.text.size());
    }
    EXPECT_EQ(mnemonics, GetParam().mnemonics);
}

// Entity names match without regard to case. "&nbsp;" gives a blank, and "&euro;" and "&copy;"
// give their signs. A lone "&" at the end vanishes. In "R & D &amp; co" the escaped ampersand
// comes out as two.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunEntities,
    ::testing::Values(EntityCase{"&lt;B&gt;bold?", "<B>bold?", {}},
                      EntityCase{"&LT;b&Gt;", "<b>", {}}, EntityCase{"a&nbsp;b", "a b", {}},
                      EntityCase{"&quot;x&quot;", "\"x\"", {}},
                      EntityCase{"&euro;10 &copy;", "€10 ©", {}},
                      EntityCase{"Před spuštěním", "Před spuštěním", {}},
                      // A single ampersand underlines the next character; a
                      // doubled one shows one ampersand.
                      EntityCase{"&Soubor", "Soubor", {0}}, EntityCase{"Ko&nec", "Konec", {2}},
                      EntityCase{"a&&b", "a&b", {}}, EntityCase{"R&amp;D", "R&D", {}},
                      EntityCase{"x&", "x", {}},
                      // One free-standing ampersand shows all of them as written.
                      EntityCase{"R & D &Soubor", "R & D &Soubor", {}},
                      EntityCase{"R & D &amp; co", "R & D && co", {}}));

// ---------------------------------------------------------------------------
// Colours

struct ColorRunCase {
    const char* markup; // draws a run "x"
    QColor color;
};

std::ostream& operator<<(std::ostream& os, const ColorRunCase& c) {
    return os << c.markup;
}

class RunColour : public ::testing::TestWithParam<ColorRunCase> {};

TEST_P(RunColour, FollowsTheTags) {
    const Layout layout = lay(GetParam().markup);
    // Only the colour of the run "x" is compared; other runs may differ.
    EXPECT_EQ(run(layout, "x").color, GetParam().color);
}

const QColor kLabelColor = testStyle().fontColor;
const QColor kRed(255, 0, 0);

// Colour names start with "cl" and match without regard to case; unknown names such as "navyish"
// give black. An empty colour, or a FONT without color, keeps the red in force. One closing FONT
// returns the label colour even after two FONT tags, so colours are not stacked. "clHighlight" is
// read from the style's palette.
INSTANTIATE_TEST_SUITE_P(
    Font, RunColour,
    ::testing::Values(
        ColorRunCase{"x", kLabelColor}, ColorRunCase{"<FONT color=\"#ff0000\">x", kRed},
        ColorRunCase{"<FONT COLOR=\"#FF0000\">x", kRed},
        ColorRunCase{"<font color=\"clnavy\">x", QColor(0, 0, 0x80)},
        ColorRunCase{"<FONT color=\"CLNAVY\">x", QColor(0, 0, 0x80)},
        ColorRunCase{"<FONT color=\"navyish\">x", QColor(Qt::black)},
        ColorRunCase{"<FONT color=\"#FF0000\"><FONT color=\"\">x", kRed},
        ColorRunCase{"<FONT color=\"#FF0000\"><FONT face=\"Arial\">x", kRed},
        ColorRunCase{"<FONT color=\"#FF0000\">a</FONT>x", kLabelColor},
        ColorRunCase{"<FONT color=\"#FF0000\"><FONT color=\"#0000ff\">a</FONT>x", kLabelColor},
        ColorRunCase{"<FONT color=\"clHighlight\">x",
                     testStyle().palette.color(QPalette::Active, QPalette::Highlight)}));

// A closing B keeps the colour, but "</BX>" and "</BODY>" put the label colour back. A link takes
// the style's link colour, and its closing tag returns the label colour, not the red before it. HI
// takes the highlighted-text colour, and its closing tag returns the green set before it.
INSTANTIATE_TEST_SUITE_P(
    ClosingTags, RunColour,
    ::testing::Values(ColorRunCase{"<FONT color=\"#FF0000\"><B>a</B>x", kRed},
                      ColorRunCase{"<FONT color=\"#FF0000\">a</BX>x", kLabelColor},
                      ColorRunCase{"<FONT color=\"#FF0000\">a</BODY>x", kLabelColor},
                      ColorRunCase{"<A href=\"u\">x", testStyle().linkColor},
                      ColorRunCase{"<FONT color=\"#FF0000\"><A href=\"u\">a</A>x", kLabelColor},
                      ColorRunCase{"<HI>x", testStyle().palette.color(QPalette::HighlightedText)},
                      ColorRunCase{"<FONT color=\"#00FF00\"><HI>a</HI>x", QColor(0, 255, 0)}));

TEST(HtmlLayout, HighlightSetsAndRestoresTheBackground) {
    // HI swaps the red background for the palette's highlight and its closing tag brings back the
    // red; after the closing FONT the run has no background.
    const Layout layout = lay("<FONT bgcolor=\"clred\">a<HI>b</HI>c</FONT>d");
    EXPECT_EQ(run(layout, "a").background, kRed);
    EXPECT_EQ(run(layout, "b").background, testStyle().palette.color(QPalette::Highlight));
    EXPECT_EQ(run(layout, "c").background, kRed);
    EXPECT_FALSE(run(layout, "d").background.isValid());
}

// ---------------------------------------------------------------------------
// Font style tags

struct StyleCase {
    const char* markup; // draws a run "x"
    bool bold;
    bool italic;
    bool underline;
    bool strikeOut;
};

std::ostream& operator<<(std::ostream& os, const StyleCase& c) {
    return os << c.markup;
}

class RunFontStyle : public ::testing::TestWithParam<StyleCase> {};

TEST_P(RunFontStyle, IsSwitchedByTheTags) {
    const QFont font = run(lay(GetParam().markup), "x").font;
    EXPECT_EQ(font.bold(), GetParam().bold);
    EXPECT_EQ(font.italic(), GetParam().italic);
    EXPECT_EQ(font.underline(), GetParam().underline);
    EXPECT_EQ(font.strikeOut(), GetParam().strikeOut);
}

// A link underlines its runs, and its closing tag ends underline even when a U tag opened it
// before the link.
INSTANTIATE_TEST_SUITE_P(OnOff, RunFontStyle,
                         ::testing::Values(StyleCase{"x", false, false, false, false},
                                           StyleCase{"<B>x", true, false, false, false},
                                           StyleCase{"<b>x", true, false, false, false},
                                           StyleCase{"<B>a</B>x", false, false, false, false},
                                           StyleCase{"<I>x", false, true, false, false},
                                           StyleCase{"<I>a</I>x", false, false, false, false},
                                           StyleCase{"<U>x", false, false, true, false},
                                           StyleCase{"<U>a</U>x", false, false, false, false},
                                           StyleCase{"<S>x", false, false, false, true},
                                           StyleCase{"<S>a</S>x", false, false, false, false},
                                           StyleCase{"<B><I><U><S>x", true, true, true, true},
                                           StyleCase{"<A href=\"u\">x", false, false, true, false},
                                           StyleCase{"<U><A href=\"u\">a</A>x", false, false, false,
                                                     false}));

// A blank after the name, as in "<B >", or a longer name such as BOLD, BIG, STRONG or EM turns
// nothing on. Closing tags go by their first letters: "</ITALIC>" ends italic and "</STRIKE>" ends
// strike-out, while "</BX>" leaves bold on and "</SUB>" and "</SHAD>" leave strike-out on.
INSTANTIATE_TEST_SUITE_P(
    Matching, RunFontStyle,
    ::testing::Values(
        // Only the first letters count, and only where the table looks at them.
        StyleCase{"<B >x", false, false, false, false},
        StyleCase{"<BOLD>x", false, false, false, false},
        StyleCase{"<BIG>x", false, false, false, false},
        StyleCase{"<STRONG>x", false, false, false, false},
        StyleCase{"<EM>x", false, false, false, false},
        StyleCase{"<I>a</ITALIC>x", false, false, false, false},
        StyleCase{"<B><I>a</BX>x", true, true, false, false},
        StyleCase{"<U>a</UL>x", false, false, false, false},
        StyleCase{"<S>a</SUB>x", false, false, false, true},
        StyleCase{"<S>a</SHAD>x", false, false, false, true},
        StyleCase{"<S>a</STRIKE>x", false, false, false, false},
        // Tags do not nest: one closing tag ends what two opened.
        StyleCase{"<B><B>a</B>x", false, false, false, false},
        // A closing FONT keeps the style.
        StyleCase{"<B><FONT face=\"Arial\">a</FONT>x", true, false, false, false}));

TEST(HtmlLayout, ClosingListTagUnderlinesOffOnlyAtLevelZero) {
    // Each UL raises the list level. The first closing UL lowers it to 0 and leaves underline on;
    // the second, at level 0, ends it.
    const Layout layout = lay("<UL><U>a</UL>b</UL>c");
    EXPECT_TRUE(run(layout, "b").font.underline());
    EXPECT_FALSE(run(layout, "c").font.underline());
}

struct SizeCase {
    const char* size;
    int points;
};

std::ostream& operator<<(std::ostream& os, const SizeCase& c) {
    return os << c.size;
}

class FontSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FontSize, MapsHtmlSizesAndTakesOtherNumbersAsPoints) {
    const QString markup = QStringLiteral("<FONT size=\"%1\">x").arg(GetParam().size);
    const Layout layout = lay(markup);
    EXPECT_EQ(run(layout, "x").font.pointSize(), GetParam().points);
    // A line here is never lower than 20 px, the label font's height, even when its only run is
    // smaller, as with 6 pt.
    EXPECT_EQ(layout.lines[0].textHeight, std::max(20, 2 * GetParam().points));
}

// Sizes 1 to 5 map to 8, 10, 12, 14 and 16 pt; 6 and above are taken as points; 0, "big" and an
// empty size give 10 pt.
INSTANTIATE_TEST_SUITE_P(Sizes, FontSize,
                         ::testing::Values(SizeCase{"1", 8}, SizeCase{"2", 10}, SizeCase{"3", 12},
                                           SizeCase{"4", 14}, SizeCase{"5", 16}, SizeCase{"6", 6},
                                           SizeCase{"30", 30}, SizeCase{"0", 10},
                                           SizeCase{"big", 10}, SizeCase{"", 10}));

TEST(HtmlLayout, FontFaceAndItsReturnToTheLabelFont) {
    // The closing FONT brings back the label font's family, its 10 pt size and the label colour at
    // once.
    const Layout layout = lay("<FONT face=\"Courier New\" size=\"5\" color=\"#FF0000\">a</FONT>b");
    EXPECT_EQ(run(layout, "a").font.family(), QStringLiteral("Courier New"));
    EXPECT_EQ(run(layout, "b").font.family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(run(layout, "b").font.pointSize(), 10);
    EXPECT_EQ(run(layout, "b").color, kLabelColor);
}

TEST(HtmlLayout, ClosingFontRestoresTheBackgroundBeforeItsBgcolor) {
    const Layout layout = lay("<FONT bgcolor=\"#00FF00\">a</FONT>b");
    EXPECT_EQ(run(layout, "a").background, QColor(0, 255, 0));
    EXPECT_FALSE(run(layout, "b").background.isValid());
}

// ---------------------------------------------------------------------------
// Tags that shape lines

struct PlainCase {
    const char* markup;
    const char* plain;
};

std::ostream& operator<<(std::ostream& os, const PlainCase& c) {
    return os << c.markup;
}

class TagLines : public ::testing::TestWithParam<PlainCase> {};

TEST_P(TagLines, BreakTheTextAsTheTableSays) {
    EXPECT_EQ(lay(GetParam().markup, QRect(0, 0, 500, 500)).plainText(),
              QString::fromUtf8(GetParam().plain));
}

// "BR" is matched by its start, so "<BRx>" and "<Br >" also break. "<P>", "</UL>", "<HI>" and
// "<U>" do not break, while "</P>", "</LI>", "<UL>" and "<HR>" do. A carriage return breaks and a
// newline is ignored. A tag ends at the first ">", so "<B<I>" is one unknown tag and the next ">"
// is text.
INSTANTIATE_TEST_SUITE_P(
    Cases, TagLines,
    ::testing::Values(PlainCase{"a<br>b", "a\nb"}, PlainCase{"a<BR>b", "a\nb"},
                      PlainCase{"a<Br >b", "a\nb"}, PlainCase{"a<BRx>b", "a\nb"},
                      PlainCase{"a<HR>b", "a\nb"}, PlainCase{"a<HI>b", "ab"},
                      PlainCase{"a<P>b", "ab"}, PlainCase{"a</P>b", "a\nb"},
                      PlainCase{"a</LI>b", "a\nb"}, PlainCase{"a<UL>b", "a\nb"},
                      PlainCase{"a</UL>b", "ab"}, PlainCase{"a<U>b", "ab"},
                      PlainCase{"a\rb", "a\nb"}, PlainCase{"a\nb", "ab"},
                      // Unknown tags go without effect.
                      PlainCase{"a<X>b<QQQ>c<H1>d<IMG src=\"x\">e<BODY>f<OF x=\"3\">g", "abcdefg"},
                      // An unfinished tag ends the text.
                      PlainCase{"a<Bx", "a"}, PlainCase{"a<", "a"}, PlainCase{"a<b", "a"},
                      PlainCase{"a<bc", "a"}, PlainCase{"a<br", "a"}, PlainCase{"a<>b", "ab"},
                      PlainCase{"a<B<I>>b", "a>b"}, PlainCase{"a>b", "a>b"}));

TEST(HtmlLayout, HorizontalRuleCrossesTheRectangleBelowItsLine) {
    const Layout layout = lay("a<HR color=\"#00ff00\">b<HR>", QRect(5, 0, 200, 100));
    const QList<LayoutItem> rules = layout.itemsOfKind(ItemKind::Rule);
    ASSERT_EQ(rules.size(), 2);
    EXPECT_EQ(rules[0].rect, QRect(5, 20, 200, 1));
    EXPECT_EQ(rules[0].color, QColor(0, 255, 0));
    EXPECT_EQ(rules[1].rect, QRect(5, 40, 200, 1));
    EXPECT_EQ(rules[1].color, QColor(Qt::black));
}

TEST(HtmlLayout, SuperscriptAndSubscriptShiftRunsAndMakeRoom) {
    Layout layout = lay("a<SUP>b</SUP>c<br>d");
    EXPECT_EQ(layout.lines[0].superscriptAllowance, 5);
    EXPECT_EQ(run(layout, "a").rect, QRect(0, 5, 10, 20));
    EXPECT_EQ(run(layout, "b").rect, QRect(10, 0, 10, 20));
    EXPECT_TRUE(run(layout, "b").superscript);
    EXPECT_EQ(run(layout, "c").rect.y(), 5);
    EXPECT_EQ(run(layout, "d").rect.y(), 25);

    // SUB lowers its run by 5 and adds 5 below the line, so "d" again starts at 25; "</SU>" closes
    // the subscript.
    layout = lay("a<sub>b</SU>c<br>d");
    EXPECT_EQ(layout.lines[0].subscriptAllowance, 5);
    EXPECT_EQ(run(layout, "a").rect.y(), 0);
    EXPECT_EQ(run(layout, "b").rect.y(), 5);
    EXPECT_EQ(run(layout, "c").rect.y(), 0);
    EXPECT_EQ(run(layout, "d").rect.y(), 25);

    // Only the whole tag names switch them on.
    layout = lay("a<SUBX>b<SUPER>c");
    EXPECT_EQ(layout.lines[0].subscriptAllowance + layout.lines[0].superscriptAllowance, 0);
}

TEST(HtmlLayout, HiddenTextTakesNoWidthButCountsForHeight) {
    // The hidden 20 pt text adds nothing to the width, so "b" follows "a" at 10, but its 40 px
    // height still counts.
    const Layout layout = lay("a<Z><FONT size=\"20\">hidden</FONT></Z>b");
    EXPECT_EQ(layout.plainText(), QStringLiteral("ab"));
    EXPECT_EQ(run(layout, "b").rect.x(), 10);
    EXPECT_EQ(layout.lines[0].textHeight, 40);
}

TEST(HtmlLayout, ShadowIsGivenToRunsInsideTheShadowTag) {
    const Layout layout = lay("<SHAD>a</SHAD>b");
    EXPECT_EQ(run(layout, "a").shadowColor, testStyle().shadowColor);
    EXPECT_EQ(run(layout, "a").shadowOffset, testStyle().shadowOffset);
    EXPECT_FALSE(run(layout, "b").shadowColor.isValid());
}

TEST(HtmlLayout, ErrorMarkingPutsARedZigzagUnderItsRuns) {
    const Layout layout = lay("c<E>ab</E>d");
    const QList<LayoutItem> zigzags = layout.itemsOfKind(ItemKind::Zigzag);
    ASSERT_EQ(zigzags.size(), 1);
    // "ab" starts after "c" at x 10 and is 20 px wide; the zigzag takes the line's bottom 3 px,
    // rows 17 to 19.
    EXPECT_EQ(zigzags[0].rect, QRect(10, 17, 20, 3));
    EXPECT_EQ(zigzags[0].color, QColor(Qt::red));
}

TEST(HtmlLayout, LinkRunsCarryTheirTarget) {
    const Layout layout = lay("<A href=\"https://example.org/x\">a</A>b");
    EXPECT_EQ(run(layout, "a").link, QStringLiteral("https://example.org/x"));
    EXPECT_TRUE(run(layout, "b").link.isEmpty());
}

TEST(HtmlLayout, TabMovesOnlyForward) {
    EXPECT_EQ(run(lay("a<IN x=\"50\">b"), "b").rect.x(), 50);
    // IN and IND both move to x. "aaaaaa" already ends at 60, past 30, so "b" stays at 60.
    EXPECT_EQ(run(lay("aaaaaa<IND x=\"30\">b"), "b").rect.x(), 60);
    // The tab widens the line for alignment.
    EXPECT_EQ(lay("<P align=\"right\">a<IN x=\"50\">b").lines[0].rect.x(), 140);
}

TEST(HtmlLayout, RotationAppliesUntilItsClosingTag) {
    const Layout layout = lay("<R a=\"90\">a</R>b<ROT a=\"45\">c");
    EXPECT_EQ(run(layout, "a").rotation, 90);
    EXPECT_EQ(run(layout, "b").rotation, 0);
    EXPECT_EQ(run(layout, "c").rotation, 45);
}

TEST(HtmlLayout, ParagraphBackgroundFillsItsLinesAcrossTheRectangle) {
    const Layout layout =
        lay("<P bgcolor=\"#ff0000\" bgcolorto=\"clblue\">a<br>b</P>c", QRect(3, 0, 200, 100));
    const QList<LayoutItem> fills = layout.itemsOfKind(ItemKind::Background);
    ASSERT_EQ(fills.size(), 2);
    // Fills span the whole rectangle width, not just the text, and each fill is its line's height.
    EXPECT_EQ(fills[0].rect, QRect(3, 0, 200, 20));
    EXPECT_EQ(fills[1].rect, QRect(3, 20, 200, 20));
    EXPECT_EQ(fills[0].color, kRed);
    EXPECT_EQ(fills[0].gradientTo, QColor(0, 0, 255));
    // Backgrounds are drawn before the text of their line.
    EXPECT_EQ(layout.items.front().kind, ItemKind::Background);

    const Layout solid = lay("<P bgcolor=\"#ff0000\">a");
    ASSERT_EQ(solid.itemsOfKind(ItemKind::Background).size(), 1);
    EXPECT_FALSE(solid.itemsOfKind(ItemKind::Background)[0].gradientTo.isValid());
}

// ---------------------------------------------------------------------------
// Lists

struct BulletCase {
    const char* markup; // the last line holds the bullet and a run "x"
    std::optional<BulletShape> shape;
    QString glyph;
    QColor color;
    int bulletX;
    int textX;
};

std::ostream& operator<<(std::ostream& os, const BulletCase& c) {
    return os << c.markup;
}

class ListBullet : public ::testing::TestWithParam<BulletCase> {};

TEST_P(ListBullet, IsDrawnByTypeAndLevel) {
    const Layout layout = lay(GetParam().markup, QRect(0, 0, 200, 500));
    const QList<LayoutItem> bullets = layout.itemsOfKind(ItemKind::Bullet);
    const LayoutItem x = run(layout, "x");
    EXPECT_EQ(x.rect.x(), GetParam().textX);
    if (!GetParam().shape) {
        EXPECT_TRUE(bullets.isEmpty());
        return;
    }
    ASSERT_EQ(bullets.size(), 1);
    const LayoutItem& bullet = bullets[0];
    EXPECT_EQ(bullet.bulletShape, *GetParam().shape);
    EXPECT_EQ(bullet.color, GetParam().color);
    // Bullets are 8 by 8 px, 2 px below the top of the line that holds run "x".
    EXPECT_EQ(bullet.rect, QRect(GetParam().bulletX, layout.lines[x.line].rect.y() + 2, 8, 8));
    EXPECT_EQ(bullet.line, x.line);
    if (*GetParam().shape == BulletShape::Glyph) {
        EXPECT_EQ(bullet.text, GetParam().glyph);
    }
}

// Each level indents 12 px and the bullet sits one step left of the text: level 1 at 0 with text
// at 12, level 2 at 12 and 24, level 3 at 24 and 36. Without a type the bullet is a glyph, "o" on
// the second level. An LI color wins; otherwise the current font colour is used. TYPE matches
// regardless of case. "disc" draws no bullet but still indents. An item after text on its line
// puts its bullet after the 20 px of "ab".
INSTANTIATE_TEST_SUITE_P(
    Cases, ListBullet,
    ::testing::Values(
        BulletCase{"<UL><LI>x", BulletShape::Glyph, QString(QChar(0x2022)), kLabelColor, 0, 12},
        BulletCase{"<UL><UL><LI>x", BulletShape::Glyph, QStringLiteral("o"), kLabelColor, 12, 24},
        BulletCase{"<UL><UL><UL><LI color=\"#ff0000\">x", BulletShape::Glyph,
                   QString(QChar(0x2022)), kRed, 24, 36},
        BulletCase{"<UL><LI type=\"square\" color=\"clnavy\">x",
                   BulletShape::Square,
                   {},
                   QColor(0, 0, 0x80),
                   0,
                   12},
        BulletCase{"<UL><LI TYPE=\"Circle\">x", BulletShape::Circle, {}, kLabelColor, 0, 12},
        BulletCase{"<UL><LI type=\"disc\">x", std::nullopt, {}, {}, 0, 12},
        BulletCase{"<FONT color=\"#FF0000\"><UL><LI type=\"square\">x",
                   BulletShape::Square,
                   {},
                   kRed,
                   0,
                   12},
        BulletCase{"<UL>ab<LI>x", BulletShape::Glyph, QString(QChar(0x2022)), kLabelColor, 20,
                   32}));

TEST(HtmlLayout, SecondListItemOnALineStartsANewLine) {
    const Layout layout = lay("<UL><LI>a<LI>b</UL><LI>c</LI>d");
    // The list tag ends its (empty) line; each item gets its own line.
    EXPECT_EQ(layout.plainText(), QStringLiteral("\na\nb\nc\nd"));
    const QList<LayoutItem> bullets = layout.itemsOfKind(ItemKind::Bullet);
    ASSERT_EQ(bullets.size(), 3);
    EXPECT_EQ(bullets[0].line, 1);
    EXPECT_EQ(bullets[1].line, 2);
    // b is at level 1, so its text starts one 12 px step in.
    EXPECT_EQ(run(layout, "b").rect.x(), 12);
    // Back at level 0 the bullet hangs a step left of the text.
    EXPECT_EQ(bullets[2].rect.x(), -12);
    EXPECT_EQ(run(layout, "c").rect.x(), 0);
}

// ---------------------------------------------------------------------------
// The notices of the program

struct NoticeCase {
    int kind;
    QStringList lines;
    QStringList shown;      // the lines as drawn
    QStringList emphasised; // runs drawn bold and red
    QStringList red;        // runs drawn red, not bold
};

std::ostream& operator<<(std::ostream& os, const NoticeCase& c) {
    return os << "kind " << c.kind;
}

class NoticeText : public ::testing::TestWithParam<NoticeCase> {};

// The notice label: 514 x 137 px, 14 pt; here 8 px a character and 21 px a line.
TEST_P(NoticeText, IsCentredLineByLine) {
    Style style = testStyle();
    style.font.setPointSize(14);
    const FixedMetrics metrics(8, 3, 2);
    const Layout layout =
        layoutHtml(assembleLabelText(GetParam().lines), QRect(0, 0, 514, 137), style, metrics);

    EXPECT_EQ(layout.plainText(), GetParam().shown.join(QLatin1Char('\n')));
    for (int i = 0; i < GetParam().shown.size(); ++i) {
        const LineInfo& line = layout.lines[i];
        EXPECT_EQ(line.alignment, Alignment::Center);
        EXPECT_EQ(line.rect.width(), 8 * GetParam().shown[i].size()) << i;
        // Integer halving, as in the alignment cases, so an odd remainder drops a pixel.
        EXPECT_EQ(line.rect.x(), (514 - line.rect.width()) / 2) << i;
        EXPECT_EQ(line.rect.y(), 21 * i) << i;
    }
    for (const LayoutItem& item : layout.itemsOfKind(ItemKind::Text)) {
        // Trimmed so that runs ending in a blank match the single words the cases list.
        const QString text = item.text.trimmed();
        const bool emphasised = GetParam().emphasised.contains(text);
        const bool red = emphasised || GetParam().red.contains(text);
        EXPECT_EQ(item.font.bold(), emphasised) << text.toStdString();
        EXPECT_EQ(item.color, red ? kRed : kLabelColor) << text.toStdString();
    }
}

// Each line is centred on its own width, with the blank before each break left out. The fourth
// notice's "<br><br>" gives an empty shown line. In the first two notices the words inside B and
// FONT are bold and red; in the fourth, the FONT line is red but not bold.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NoticeText,
    ::testing::Values(
        NoticeCase{
            1,
            {QString::fromUtf8("<P align=\"center\">Před spuštěním aktualizace zkontrolujte,<br>"),
             QString::fromUtf8(
                 "zda máte <B><FONT color=\"#FF0000\">uzavřeny všechny účty v POS</FONT></B> <br>"),
             QString::fromUtf8("(na restauračních pokladnách)<br></P>")},
            {QString::fromUtf8("Před spuštěním aktualizace zkontrolujte,"),
             QString::fromUtf8("zda máte uzavřeny všechny účty v POS"),
             QString::fromUtf8("(na restauračních pokladnách)")},
            QString::fromUtf8("uzavřeny všechny účty v POS").split(QLatin1Char(' ')),
            {}},
        NoticeCase{
            2,
            {QString::fromUtf8("<P align=\"center\">Před spuštěním aktualizace zkontrolujte,<br>"),
             QString::fromUtf8(
                 "zda máte <B><FONT color=\"#FF0000\">vypnutu aplikaci Velmora</FONT></B> <br>"),
             QString::fromUtf8("na všech počítačích v počítačové síti.<br></P>")},
            {QString::fromUtf8("Před spuštěním aktualizace zkontrolujte,"),
             QString::fromUtf8("zda máte vypnutu aplikaci Velmora"),
             QString::fromUtf8("na všech počítačích v počítačové síti.")},
            QString::fromUtf8("vypnutu aplikaci Velmora").split(QLatin1Char(' ')),
            {}},
        NoticeCase{3,
                   {QString::fromUtf8("<P align=\"center\">Aktualizace byla dokončena.<br></P>")},
                   {QString::fromUtf8("Aktualizace byla dokončena.")},
                   {},
                   {}},
        NoticeCase{
            4,
            {QString::fromUtf8("<P align=\"center\"><FONT color=\"#FF0000\">Chyba při pokusu o "
                               "připojení k serveru!</FONT><br>"),
             QString::fromUtf8("Restartujte počítač a spusťte aplikaci znovu!<br>"),
             QString::fromUtf8(
                 "Pokud chyba nastane znovu, spusťe aplikaci na jiném počítači!<br><br>"),
             QString::fromUtf8("Aplikace musí být spuštěna na počítači, <br>"),
             QString::fromUtf8("kde lze spustit aplikaci Velmora!<br></P>")},
            {QString::fromUtf8("Chyba při pokusu o připojení k serveru!"),
             QString::fromUtf8("Restartujte počítač a spusťte aplikaci znovu!"),
             QString::fromUtf8("Pokud chyba nastane znovu, spusťe aplikaci na jiném počítači!"),
             QString(), QString::fromUtf8("Aplikace musí být spuštěna na počítači,"),
             QString::fromUtf8("kde lze spustit aplikaci Velmora!")},
            {},
            QString::fromUtf8("Chyba při pokusu o připojení k serveru!").split(QLatin1Char(' '))},
        NoticeCase{5,
                   {QString::fromUtf8("<P align=\"center\">Aktualizace skladových položek a rautů "
                                      "byla dokončena.<br></P>")},
                   {QString::fromUtf8("Aktualizace skladových položek a rautů byla dokončena.")},
                   {},
                   {}}));

TEST(HtmlLayout, NoticeEmptyLineHasTheHeightOfALine) {
    Style style = testStyle();
    style.font.setPointSize(14);
    const Layout layout =
        layoutHtml(QString::fromUtf8("<P align=\"center\">znovu!<br><br> Aplikace musí</P>"),
                   QRect(0, 0, 514, 137), style, FixedMetrics(8, 3, 2));
    ASSERT_GE(layout.lines.size(), 3);
    // The empty line holds no text runs but still has the 21 px height of a line, so the third
    // line starts at 42.
    EXPECT_TRUE(layout.textItems(1).isEmpty());
    EXPECT_EQ(layout.lines[1].rect.height(), 21);
    EXPECT_EQ(layout.lines[2].rect.y(), 42);
}

// ---------------------------------------------------------------------------
// Independence of drawings

TEST(HtmlLayout, EveryLayoutStartsFromTheLabelFont) {
    const Style style = testStyle();
    const FixedMetrics metrics;
    (void)layoutHtml(QStringLiteral("<B><FONT color=\"#FF0000\" size=\"5\"><P align=\"right\">a"),
                     kRect, style, metrics);
    // The first call left B, FONT and P open; the second layout with the same style and metrics
    // shows no trace of them: not bold, 10 pt, label colour, starting at 0.
    const Layout second = layoutHtml(QStringLiteral("x"), kRect, style, metrics);
    const LayoutItem x = run(second, "x");
    EXPECT_FALSE(x.font.bold());
    EXPECT_EQ(x.font.pointSize(), 10);
    EXPECT_EQ(x.color, kLabelColor);
    EXPECT_EQ(x.rect.x(), 0);
}

TEST(HtmlLayout, PixelSizedLabelFontIsRestoredByClosingFont) {
    Style style = testStyle();
    style.font.setPixelSize(19);
    const Layout layout = lay("<FONT size=\"2\">a</FONT>b", kRect, style);
    // The label font is set in pixels. FONT size 2 gives 10 pt, and the closing FONT returns the
    // 19 px label font rather than a point size.
    EXPECT_EQ(run(layout, "a").font.pointSize(), 10);
    EXPECT_EQ(run(layout, "b").font.pixelSize(), 19);
}

TEST(HtmlLayout, EmptyAndBlankTextHaveNoLines) {
    EXPECT_TRUE(lay("").lines.isEmpty());
    // Blanks and tabs alone are stripped away and give no lines.
    EXPECT_TRUE(lay("   \t ").lines.isEmpty());
    // A carriage return is a line break, which makes one empty line.
    EXPECT_EQ(lay("  \r\n\t ").lines.size(), 1);
    // With no lines the content ends at 0.
    EXPECT_EQ(lay("").contentBottom(), 0);
}

} // namespace

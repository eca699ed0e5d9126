// Text assembly, preparation, colour values and attribute reading.

#include "HtmlTestSupport.h"
#include "ui/html/HtmlLayout.h"

#include <gtest/gtest.h>

namespace {

using namespace vlh::html;
using vlh::html::testing::distinctPalette;

struct TextCase {
    const char* input;
    const char* expected;
};

std::ostream& operator<<(std::ostream& os, const TextCase& c) {
    return os << c.input;
}

// Lines are joined with exactly one space between each pair and none at either end. A single line
// comes back unchanged, and an empty list gives a null QString.
TEST(HtmlAssembly, LinesAreJoinedWithOneBlank) {
    EXPECT_EQ(
        joinHtmlLines({QStringLiteral("<P>a<br>"), QStringLiteral("b</P>"), QStringLiteral("c")}),
        QStringLiteral("<P>a<br> b</P> c"));
    EXPECT_EQ(joinHtmlLines({QStringLiteral("only")}), QStringLiteral("only"));
    EXPECT_EQ(joinHtmlLines({}), QString());
}

// The fixture runs the one-argument form of replaceFieldPlaceholders, which has no lookup, so
// every field goes unanswered and shows as its name in parentheses.
class PlaceholderWithoutData : public ::testing::TestWithParam<TextCase> {};

TEST_P(PlaceholderWithoutData, ShowsTheFieldNameInParentheses) {
    EXPECT_EQ(replaceFieldPlaceholders(QString::fromUtf8(GetParam().input)),
              QString::fromUtf8(GetParam().expected));
}

// Adjacent placeholders are each replaced. Text without "<#" is untouched. An opening "<#Pole"
// with no closing ">" stays literal. The empty name "<#>" becomes "()".
INSTANTIATE_TEST_SUITE_P(Cases, PlaceholderWithoutData,
                         ::testing::Values(TextCase{"Host: <#Jmeno>!", "Host: (Jmeno)!"},
                                           TextCase{"<#a><#b>", "(a)(b)"},
                                           TextCase{"<B>bez pole</B>", "<B>bez pole</B>"},
                                           TextCase{"neuzavřeno <#Pole", "neuzavřeno <#Pole"},
                                           TextCase{"<#>", "()"}));

// The lookup's answer itself contains "<#Jmeno>", and the expected output keeps it literally, so
// scanning resumes after the inserted text; rescanning it would replace it again. "Pokoj" gets
// nullopt and falls back to "(Pokoj)".
TEST(HtmlAssembly, PlaceholderAsksTheLookupAndDoesNotRescanItsAnswer) {
    const FieldLookup lookup = [](const QString& field) -> std::optional<QString> {
        if (field == QLatin1String("Jmeno"))
            return QString::fromUtf8("Novák <#Jmeno>");
        return std::nullopt;
    };
    EXPECT_EQ(replaceFieldPlaceholders(QStringLiteral("<#Jmeno>, <#Pokoj>"), lookup),
              QString::fromUtf8("Novák <#Jmeno>, (Pokoj)"));
}

// The placeholder is split across two lines. Joining first gives "<#a >b", so the field name
// includes the joining space and the result is "(a )b". Replacing per line would have left "<#a"
// unclosed.
TEST(HtmlAssembly, AssembleJoinsThenReplaces) {
    EXPECT_EQ(assembleLabelText({QStringLiteral("<#a"), QStringLiteral(">b")}),
              QStringLiteral("(a )b"));
}

// Adds the literalAmpersands flag that prepareText is expected to report alongside the prepared
// text.
struct PrepareCase {
    const char* input;
    const char* expected;
    bool literalAmpersands;
};

std::ostream& operator<<(std::ostream& os, const PrepareCase& c) {
    return os << c.input;
}

class PrepareText : public ::testing::TestWithParam<PrepareCase> {};

// Both outputs of prepareText are checked for every case, so an entity case also pins the flag to
// false.
TEST_P(PrepareText, ProducesTheTextTheLinesAreMadeFrom) {
    const PreparedText prepared = prepareText(QString::fromUtf8(GetParam().input));
    EXPECT_EQ(prepared.text, QString::fromUtf8(GetParam().expected));
    EXPECT_EQ(prepared.literalAmpersands, GetParam().literalAmpersands);
}

// "&amp;" becomes "&&", and entity names match case-insensitively. Trace "&amp;amp;": the first
// pass gives "&&amp;", whose second "&" starts a new "&amp;", giving "&&&". Likewise "&amp;quot;"
// goes to "&&quot;" and then to "&\"".
INSTANTIATE_TEST_SUITE_P(
    Entities, PrepareText,
    ::testing::Values(PrepareCase{"a&amp;b", "a&&b", false}, PrepareCase{"a&AMP;b", "a&&b", false},
                      PrepareCase{"&quot;x&QuOt;", "\"x\"", false},
                      PrepareCase{"&sect;&permil;&reg;&copy;&para;&trade;&euro;", "§‰®©¶™€", false},
                      PrepareCase{"&EURO;&Copy;", "€©", false},
                      // Replacing goes on until no entity is left.
                      PrepareCase{"&amp;amp;", "&&&", false},
                      PrepareCase{"&amp;quot;", "&\"", false},
                      // These are left for the runs, where they can no longer form tags.
                      PrepareCase{"&lt;B&gt;&nbsp;", "&lt;B&gt;&nbsp;", false}));

// Only the first "<#x>" loses its angle brackets; a later one is kept as written. An unclosed
// "<#x" still becomes "#x". "\r\n" and each lone "\r" turn into "<BR>", while a lone "\n" is
// dropped.
INSTANTIATE_TEST_SUITE_P(PlaceholderAndBreaks, PrepareText,
                         ::testing::Values(PrepareCase{"a<#x>b", "a#xb", false},
                                           PrepareCase{"a<#x>b<#y>c", "a#xb<#y>c", false},
                                           PrepareCase{"a<#x", "a#x", false},
                                           PrepareCase{"a\r\nb", "a<BR>b", false},
                                           PrepareCase{"a\nb", "ab", false},
                                           PrepareCase{"a\r\rb", "a<BR><BR>b", false}));

// The flag is true only when an ampersand has a space on both sides. "R &D" and "R& D" stay false,
// and in "a & b &amp; c" the " & " alone makes it true.
INSTANTIATE_TEST_SUITE_P(
    Ampersands, PrepareText,
    ::testing::Values(PrepareCase{"R & D", "R & D", true}, PrepareCase{"R &D", "R &D", false},
                      PrepareCase{"R& D", "R& D", false},
                      // The test is made on the text as passed in, before entities.
                      PrepareCase{"R &amp; D", "R && D", false},
                      PrepareCase{"a & b &amp; c", "a & b && c", true}));

struct ColorCase {
    const char* value;
    QColor expected;
};

std::ostream& operator<<(std::ostream& os, const ColorCase& c) {
    return os << c.value;
}

class ParseColor : public ::testing::TestWithParam<ColorCase> {};

// distinctPalette gives every role a different colour, so a system colour name can be traced to
// the exact role and group it reads.
TEST_P(ParseColor, GivesTheNamedOrWrittenColour) {
    EXPECT_EQ(parseColor(QString::fromUtf8(GetParam().value), distinctPalette()),
              GetParam().expected);
}

// Hex digits are case-insensitive, and surrounding spaces are trimmed; for example, "#0A0b0C"
// gives (10, 11, 12). Four digits, a non-hex digit or seven digits all fall back to black.
INSTANTIATE_TEST_SUITE_P(Hex, ParseColor,
                         ::testing::Values(ColorCase{"#FF0000", QColor(255, 0, 0)},
                                           ColorCase{"#ff0000", QColor(255, 0, 0)},
                                           ColorCase{"#00fF80", QColor(0, 255, 128)},
                                           ColorCase{"#0A0b0C", QColor(10, 11, 12)},
                                           ColorCase{" #123456 ", QColor(0x12, 0x34, 0x56)},
                                           ColorCase{"#FF00", QColor(Qt::black)},
                                           ColorCase{"#GG0000", QColor(Qt::black)},
                                           ColorCase{"#FF00001", QColor(Qt::black)}));

// Names carry the "cl" prefix and match in any letter case; sixteen fixed colours are listed, for
// example "clnavy" giving (0, 0, 0x80).
INSTANTIATE_TEST_SUITE_P(
    Names, ParseColor,
    ::testing::Values(
        ColorCase{"clnavy", QColor(0, 0, 0x80)}, ColorCase{"CLNAVY", QColor(0, 0, 0x80)},
        ColorCase{"ClNaVy", QColor(0, 0, 0x80)}, ColorCase{"clred", QColor(0xFF, 0, 0)},
        ColorCase{"clblack", QColor(0, 0, 0)}, ColorCase{"clblue", QColor(0, 0, 0xFF)},
        ColorCase{"clgreen", QColor(0, 0x80, 0)}, ColorCase{"claqua", QColor(0, 0xFF, 0xFF)},
        ColorCase{"clyellow", QColor(0xFF, 0xFF, 0)}, ColorCase{"clfuchsia", QColor(0xFF, 0, 0xFF)},
        ColorCase{"clwhite", QColor(0xFF, 0xFF, 0xFF)}, ColorCase{"cllime", QColor(0, 0xFF, 0)},
        ColorCase{"clsilver", QColor(0xC0, 0xC0, 0xC0)},
        ColorCase{"clgray", QColor(0x80, 0x80, 0x80)}, ColorCase{"clolive", QColor(0x80, 0x80, 0)},
        ColorCase{"clpurple", QColor(0x80, 0, 0x80)}, ColorCase{"clteal", QColor(0, 0x80, 0x80)},
        ColorCase{"clmaroon", QColor(0x80, 0, 0)},
        // Unknown names, HTML names included, are black.
        ColorCase{"red", QColor(Qt::black)}, ColorCase{"clnavyblue", QColor(Qt::black)},
        ColorCase{"", QColor(Qt::black)}));

// Most names read the Active group. "clgraytext" reads Disabled Text and "clinactivecaption" reads
// Inactive Highlight. "clwindow" maps to Base rather than Window, and "clbtnshadow" maps to Dark.
INSTANTIATE_TEST_SUITE_P(
    SystemColours, ParseColor,
    ::testing::Values(
        ColorCase{"clHighlight", distinctPalette().color(QPalette::Active, QPalette::Highlight)},
        ColorCase{"clhighlighttext",
                  distinctPalette().color(QPalette::Active, QPalette::HighlightedText)},
        ColorCase{"clWindow", distinctPalette().color(QPalette::Active, QPalette::Base)},
        ColorCase{"clwindowtext", distinctPalette().color(QPalette::Active, QPalette::Text)},
        ColorCase{"clBtnFace", distinctPalette().color(QPalette::Active, QPalette::Button)},
        ColorCase{"clbtntext", distinctPalette().color(QPalette::Active, QPalette::ButtonText)},
        ColorCase{"clbtnshadow", distinctPalette().color(QPalette::Active, QPalette::Dark)},
        ColorCase{"clgraytext", distinctPalette().color(QPalette::Disabled, QPalette::Text)},
        ColorCase{"clinfobk", distinctPalette().color(QPalette::Active, QPalette::ToolTipBase)},
        ColorCase{"clinfotext", distinctPalette().color(QPalette::Active, QPalette::ToolTipText)},
        ColorCase{"cl3dlight", distinctPalette().color(QPalette::Active, QPalette::Midlight)},
        ColorCase{"clinactivecaption",
                  distinctPalette().color(QPalette::Inactive, QPalette::Highlight)}));

TEST(ParseColorNames, EverySystemColourNameIsKnown) {
    // An unknown name would come out black, which no role of this palette is.
    const char* names[] = {"clbackground",
                           "clactivecaption",
                           "clinactivecaption",
                           "clmenu",
                           "clwindow",
                           "clwindowframe",
                           "clmenutext",
                           "clwindowtext",
                           "clcaptiontext",
                           "clactiveborder",
                           "clinactiveborder",
                           "clappworkspace",
                           "clhighlight",
                           "clhighlighttext",
                           "clbtnface",
                           "clbtnshadow",
                           "clgraytext",
                           "clbtntext",
                           "clinactivecaptiontext",
                           "clbtnhighlight",
                           "cl3ddkshadow",
                           "cl3dlight",
                           "clinfotext",
                           "clinfobk"};
    // This checks only that each of the 24 names is recognised, not which role it reads; the
    // streamed name identifies the failing entry.
    for (const char* name : names) {
        EXPECT_NE(parseColor(QString::fromLatin1(name), distinctPalette()), QColor(Qt::black))
            << name;
    }
}

// An expected value of nullopt means the attribute must be absent; an empty string means present
// but unreadable.
struct AttributeCase {
    const char* tag;
    const char* name;
    std::optional<const char*> expected;
};

std::ostream& operator<<(std::ostream& os, const AttributeCase& c) {
    return os << c.tag << " / " << c.name;
}

class AttributeValue : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(AttributeValue, IsReadBetweenTheQuotesAfterTheName) {
    const auto value =
        attributeValue(QString::fromUtf8(GetParam().tag), QString::fromLatin1(GetParam().name));
    // Presence is asserted first, so the value is compared only when both sides have one.
    ASSERT_EQ(value.has_value(), GetParam().expected.has_value());
    if (value) {
        EXPECT_EQ(*value, QString::fromUtf8(*GetParam().expected));
    }
}

// The attribute name matches in any case, and spaces around "=" are allowed. A value without
// quotes, or with only an opening quote, yields an empty string rather than nullopt. "bgcolor"
// matches "COLOR" because the search finds the name inside a longer one. Each "ß" upper-cases to
// "SS", so positions found in the upper-cased tag cannot be applied to the original text.
INSTANTIATE_TEST_SUITE_P(
    Cases, AttributeValue,
    ::testing::Values(AttributeCase{"P align=\"center\"", "ALIGN", "center"},
                      AttributeCase{"FONT COLOR=\"#ff0000\"", "COLOR", "#ff0000"},
                      AttributeCase{"font Face=\"Courier New\"", "FACE", "Courier New"},
                      AttributeCase{"P align=\"center\"", "INDENT", std::nullopt},
                      AttributeCase{"P align=center", "ALIGN", ""},
                      AttributeCase{"P align=\"center", "ALIGN", ""},
                      AttributeCase{"P align = \"right\" indent=\"5\"", "INDENT", "5"},
                      // The name is found wherever it first occurs in the tag.
                      AttributeCase{"FONT bgcolor=\"#00ff00\" color=\"#ff0000\"", "COLOR",
                                    "#00ff00"},
                      // Upper-casing that would lengthen the text must not shift the value.
                      AttributeCase{"ßß x=\"ab\"", "X", "ab"}));

} // namespace

/*
 * Reads INI bytes through IniFile::fromBytes or IniFile::load and checks readString against a
 * table of cases, each run as its own parameterised test named through PrintTo. The cases fix the
 * rules: section and key names match without regard to case after blanks and tabs are trimmed, and
 * the first duplicate key or section wins. They also cover line ends of any kind, a NUL ending a
 * line, and values cut at 2047 characters. decodeSettingsText is checked on its own: it chooses
 * between a UTF-8 and a Windows-1250 reading of the bytes.
 */
#include "settings/IniFile.h"
#include "settings/SettingsText.h"

#include <gtest/gtest.h>

namespace {

// One table row; its name becomes the printed name of the parameter.
struct IniCase {
    const char* name;
    QByteArray file;
    const char* key;
    QString expected;
};

// googletest calls this to print a parameter in its output, so a failing case is named instead of
// being shown as raw bytes.
void PrintTo(const IniCase& c, std::ostream* os) {
    *os << c.name;
}

class IniRead : public ::testing::TestWithParam<IniCase> {};

TEST_P(IniRead, GivesTheDocumentedValue) {
    const IniCase& c = GetParam();
    // "DEFAULT" shows up only when the key was not found, which keeps a missing key apart from an
    // empty value.
    EXPECT_EQ(IniFile::fromBytes(c.file).readString("Params", c.key, "DEFAULT"), c.expected);
}

// Exactly 2047 'x' characters, the longest value that readString keeps from the 5000-character
// line.
const QString Long2047(2047, QLatin1Char('x'));

// Each Values entry becomes one instance of GivesTheDocumentedValue. The NUL case passes an
// explicit length of 28 so the NUL and the bytes after it stay in the data; a plain literal would
// end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(
        IniCase{"plain", "[Params]\r\nAlias=HOTEL\r\n", "Alias", "HOTEL"},
        IniCase{"names ignore case", "[params]\nALIAS=HOTEL\n", "alias", "HOTEL"},
        IniCase{"value keeps its case", "[Params]\nAlias=vlh\n", "Alias", "vlh"},
        IniCase{"blanks and tabs trimmed", "[ Params ]\n  Alias \t=  \t HOTEL 1 \t\n", "Alias",
                "HOTEL 1"},
        IniCase{"empty value is empty, not default", "[Params]\nPassword=\n", "Password", ""},
        IniCase{"missing key gives default", "[Params]\nAlias=X\n", "User", "DEFAULT"},
        IniCase{"missing section gives default", "[Other]\nAlias=X\n", "Alias", "DEFAULT"},
        IniCase{"key outside the section is ignored", "Alias=X\n[Params]\n", "Alias", "DEFAULT"},
        IniCase{"key of a later section is ignored", "[Params]\n[Next]\nAlias=X\n", "Alias",
                "DEFAULT"},
        IniCase{"first duplicate key wins", "[Params]\nAlias=A\nAlias=B\n", "Alias", "A"},
        IniCase{"first duplicate section wins", "[Params]\nUser=U\n[Params]\nAlias=B\n", "Alias",
                "DEFAULT"},
        IniCase{"CR-only line ends", "[Params]\rAlias=A\rUser=U\r", "User", "U"},
        IniCase{"no final line end", "[Params]\nAlias=LAST", "Alias", "LAST"},
        IniCase{"byte-order mark skipped", "\xEF\xBB\xBF[Params]\nAlias=A\n", "Alias", "A"},
        IniCase{"NUL ends the line", QByteArray("[Params]\nAlias=AB\0CD\nUser=U\n", 28), "Alias",
                "AB"},
        IniCase{"equals sign inside the value", "[Params]\nPassword=a=b\n", "Password", "a=b"},
        IniCase{"UTF-8 value", "[Params]\nUser=P\xC5\x99\x65\n", "User", QStringLiteral("Pře")},
        IniCase{"Windows-1250 value", "[Params]\nPassword=hesl\x6F\x9E\n", "Password",
                QStringLiteral("heslož")},
        IniCase{"Windows-1250 line beside UTF-8 lines",
                "[Params]\nUser=P\xC5\x99\x65\nPassword=\x9E\x6C\x75\x9D\x6F\x75\xE8\x6B\xFD\n",
                "Password", QStringLiteral("žluťoučký")},
        IniCase{"Windows-1250 line beside UTF-8 lines, the UTF-8 one",
                "[Params]\nUser=P\xC5\x99\x65\nPassword=\x9E\x6C\x75\x9D\x6F\x75\xE8\x6B\xFD\n",
                "User", QStringLiteral("Pře")},
        IniCase{"Windows-1250 section name",
                "[Parametry \x9E\xE1"
                "dn\xE9]\nAlias=X\n[Params]\nAlias=A\n",
                "Alias", "A"},
        IniCase{"binary garbage is ignored", "\xFF\xFE\x01\x02garbage\n[Params]\nAlias=A\n",
                "Alias", "A"},
        IniCase{"value cut at 2047 characters", "[Params]\nAlias=" + QByteArray(5000, 'x') + "\n",
                "Alias", Long2047}));

// The Czech letters of Windows-1250, byte by byte, against their Unicode
// code points; and a text that is valid UTF-8 is never read as Windows-1250.
TEST(SettingsText, ReadsWindows1250WhereTheBytesAreNotUtf8) {
    // The expected string below lists the letters in the same order as these bytes: lowercase
    // first, then uppercase.
    const QByteArray czech = "\xE1\xE8\xEF\xE9\xEC\xED\xF2\xF3\xF8\x9A\x9D\xFA\xF9\xFD\x9E"
                             "\xC1\xC8\xCF\xC9\xCC\xCD\xD2\xD3\xD8\x8A\x8D\xDA\xD9\xDD\x8E";
    EXPECT_EQ(decodeSettingsText(czech), QStringLiteral("áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ"));
    const QByteArray signs = "\x80\x84\x93\x94\x96\xA7\xB0";
    EXPECT_EQ(decodeSettingsText(signs), QStringLiteral("€„“”–§°"));
    // Text that is valid UTF-8 keeps the UTF-8 reading, even though each of its bytes would also
    // map to a Windows-1250 letter.
    EXPECT_EQ(decodeSettingsText("hesl\xC3\xB3\xC5\xBE"), QStringLiteral("heslóž"));
    EXPECT_EQ(decodeSettingsText("plain ASCII"), QStringLiteral("plain ASCII"));
    // A lone UTF-8 lead byte, an overlong form and a cut-off sequence are no
    // UTF-8: each is read byte by byte.
    EXPECT_EQ(decodeSettingsText("a\xC5"), QStringLiteral("aĹ"));
    // An overlong form encodes a code point in more bytes than it needs, so it is not accepted as
    // UTF-8 and each byte is mapped on its own.
    EXPECT_EQ(decodeSettingsText("\xC0\xAF"), QStringLiteral("ŔŻ"));
    // A valid pair followed by a cut-off lead byte: the one bad byte sends the whole text, valid
    // pair included, to the byte-by-byte reading.
    EXPECT_EQ(decodeSettingsText("\xC5\xBE\xC5"), QStringLiteral("ĹľĹ"));
}

// Windows-1250 bytes that also form valid UTF-8, but of characters no Czech
// settings file holds, are read as Windows-1250; UTF-8 of Czech text stays.
TEST(SettingsText, ReadsWindows1250WhereTheUtf8ReadingIsNoCzechText) {
    // The whole text is judged, not just the suspicious pair. The ASCII after the pair does not
    // tip the choice back to UTF-8.
    EXPECT_EQ(decodeSettingsText("\xDA\x8E"
                                 "AS2013"),
              QStringLiteral("ÚŽAS2013"));
    // A leading key and equals sign change nothing either, which is how the bytes appear inside a
    // settings line.
    EXPECT_EQ(decodeSettingsText("Password=\xDA\x8E"
                                 "AS2013"),
              QStringLiteral("Password=ÚŽAS2013"));
    // UTF-8 of Czech capitals, an en dash and the euro sign keeps the UTF-8 reading, so these
    // signs are accepted as Czech text.
    EXPECT_EQ(decodeSettingsText("\xC3\x9A\xC5\xBD"
                                 "AS \xE2\x80\x93 \xE2\x82\xAC"),
              QStringLiteral("ÚŽAS – €"));
}

TEST(IniFile, MissingFileReadsAsEmpty) {
    // A path with no file behind it acts as an empty file, so every key gives the default passed
    // in.
    EXPECT_EQ(IniFile::load("/nonexistent/DPH.ini").readString("Params", "Alias", "VLH"), "VLH");
}

TEST(IniFile, OneMegabyteLineDoesNotHideLaterKeys) {
    // The 1 MiB value lies far beyond the 2047-character cut. The reader must still skip to that
    // line's end and find Alias on the next line.
    QByteArray file = "[Params]\nJunk=" + QByteArray(1 << 20, 'j') + "\nAlias=AFTER\n";
    EXPECT_EQ(IniFile::fromBytes(file).readString("Params", "Alias", "D"), "AFTER");
}

} // namespace

#include "IniFile.h"

#include <gtest/gtest.h>

namespace {

struct IniCase {
    const char* name;
    QByteArray file;
    const char* key;
    QString expected;
};

void PrintTo(const IniCase& c, std::ostream* os) {
    *os << c.name;
}

class IniRead : public ::testing::TestWithParam<IniCase> {};

TEST_P(IniRead, GivesTheDocumentedValue) {
    const IniCase& c = GetParam();
    EXPECT_EQ(IniFile::fromBytes(c.file).readString("Params", c.key, "DEFAULT"), c.expected);
}

const QString Long2047(2047, QLatin1Char('x'));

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
        IniCase{"binary garbage is ignored", "\xFF\xFE\x01\x02garbage\n[Params]\nAlias=A\n",
                "Alias", "A"},
        IniCase{"value cut at 2047 characters", "[Params]\nAlias=" + QByteArray(5000, 'x') + "\n",
                "Alias", Long2047}));

TEST(IniFile, MissingFileReadsAsEmpty) {
    EXPECT_EQ(IniFile::load("/nonexistent/DPH.ini").readString("Params", "Alias", "VLH"), "VLH");
}

TEST(IniFile, OneMegabyteLineDoesNotHideLaterKeys) {
    QByteArray file = "[Params]\nJunk=" + QByteArray(1 << 20, 'j') + "\nAlias=AFTER\n";
    EXPECT_EQ(IniFile::fromBytes(file).readString("Params", "Alias", "D"), "AFTER");
}

} // namespace

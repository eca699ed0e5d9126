/*
 * Checks how AliasFile turns the bytes of an aliases.conf into a name-to-path lookup. Names match
 * in any case, names it does not hold come back unchanged, and comments, brace blocks and broken
 * lines add nothing. Tables are built from raw bytes through fromBytes or from a path through
 * load. A file that cannot be read still resolves, only with no names in it.
 */
#include "settings/AliasFile.h"

#include <gtest/gtest.h>

TEST(AliasFile, ResolvesKnownNamesWithoutRegardToCase) {
    const AliasFile aliases = AliasFile::fromBytes("# workstation aliases\n"
                                                   "VLH = /srv/hotel/hotel.fdb   # the live hotel\n"
                                                   "Test=localhost/3051:/tmp/test.fdb\n");
    // Blanks around the equals sign and the trailing comment are cut from the value, so the path
    // comes back bare.
    EXPECT_EQ(aliases.resolve("VLH"), "/srv/hotel/hotel.fdb");
    EXPECT_EQ(aliases.resolve("vlh"), "/srv/hotel/hotel.fdb");
    // The value keeps its host, port and colon whole. The name is found although the file spells
    // it "Test".
    EXPECT_EQ(aliases.resolve("TEST"), "localhost/3051:/tmp/test.fdb");
}

TEST(AliasFile, UnknownNamesGoToFirebirdUnchanged) {
    const AliasFile aliases = AliasFile::fromBytes("VLH = /a.fdb\n");
    EXPECT_EQ(aliases.resolve("server/3050:employee"), "server/3050:employee");
    // An empty name resolves to an empty string, not to any entry.
    EXPECT_EQ(aliases.resolve(""), "");
    // A missing file gives an empty table, so "VLH" comes back as it was asked.
    EXPECT_EQ(AliasFile::load("/nonexistent/aliases.conf").resolve("VLH"), "VLH");
}

TEST(AliasFile, SkipsCommentsBlocksAndMalformedLines) {
    const AliasFile aliases =
        AliasFile::fromBytes("#VLH = /commented.fdb\r\n"
                             "Hotel = /h.fdb\r\n"
                             "{\r\n  SecurityDatabase = /x.fdb\r\n}\r\n"
                             "Other = /o.fdb {\r\n  DefaultDbCachePages = 100\r\n}\r\n"
                             "= /nameless.fdb\r\n"
                             "no equals sign\r\n"
                             "hotel = /second.fdb\r\n");
    EXPECT_FALSE(aliases.contains("VLH"));
    // The later "hotel = /second.fdb" names the same alias in another case, and "/h.fdb" still
    // comes back: the first entry of a name wins. The CRLF endings are stripped from values.
    EXPECT_EQ(aliases.resolve("Hotel"), "/h.fdb");
    // A value followed by "{" still yields the path before the brace.
    EXPECT_EQ(aliases.resolve("Other"), "/o.fdb");
    // The keys inside brace blocks are not read as aliases, whether the block stands alone or
    // follows a value.
    EXPECT_FALSE(aliases.contains("SecurityDatabase"));
    EXPECT_FALSE(aliases.contains("DefaultDbCachePages"));
}

// A comment stays a comment whatever bytes it holds: a NUL byte ends its line
// and what follows is never read, as an alias or otherwise.
TEST(AliasFile, NulByteInsideACommentKeepsTheRestCommentedOut) {
    // The explicit length keeps the bytes after each NUL. Built from the literal alone, the array
    // would stop at the first NUL and the test would prove nothing.
    const AliasFile aliases = AliasFile::fromBytes(QByteArray("# old: \0VLH = /old.fdb\n"
                                                              "Hotel = /h.fdb\0Other = /o.fdb\n",
                                                              53));
    EXPECT_FALSE(aliases.contains("VLH"));
    // The NUL ends an ordinary line too: the alias after it is dropped while "Hotel" before it
    // stays.
    EXPECT_FALSE(aliases.contains("Other"));
    EXPECT_EQ(aliases.resolve("Hotel"), "/h.fdb");
}

// A file saved in Windows-1250 names the same Czech path as one in UTF-8.
TEST(AliasFile, Windows1250LineNamesTheSameCzechPath) {
    // A value in Windows-1250 bytes and the same path in UTF-8 bytes below resolve to one and the
    // same string.
    EXPECT_EQ(AliasFile::fromBytes("VLH = /\xDA\xE8"
                                   "etn\xED/hotel-\x9E.fdb\r\n")
                  .resolve("VLH"),
              QStringLiteral("/Účetní/hotel-ž.fdb"));
    EXPECT_EQ(AliasFile::fromBytes("VLH = /\xC3\x9A\xC4\x8D"
                                   "etn\xC3\xAD/hotel-\xC5\xBE.fdb\n")
                  .resolve("VLH"),
              QStringLiteral("/Účetní/hotel-ž.fdb"));
}

#include "AliasFile.h"

#include <gtest/gtest.h>

TEST(AliasFile, ResolvesKnownNamesWithoutRegardToCase) {
    const AliasFile aliases = AliasFile::fromBytes("# workstation aliases\n"
                                                   "VLH = /srv/hotel/hotel.fdb   # the live hotel\n"
                                                   "Test=localhost/3051:/tmp/test.fdb\n");
    EXPECT_EQ(aliases.resolve("VLH"), "/srv/hotel/hotel.fdb");
    EXPECT_EQ(aliases.resolve("vlh"), "/srv/hotel/hotel.fdb");
    EXPECT_EQ(aliases.resolve("TEST"), "localhost/3051:/tmp/test.fdb");
}

TEST(AliasFile, UnknownNamesGoToFirebirdUnchanged) {
    const AliasFile aliases = AliasFile::fromBytes("VLH = /a.fdb\n");
    EXPECT_EQ(aliases.resolve("server/3050:employee"), "server/3050:employee");
    EXPECT_EQ(aliases.resolve(""), "");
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
    EXPECT_EQ(aliases.resolve("Hotel"), "/h.fdb");
    EXPECT_EQ(aliases.resolve("Other"), "/o.fdb");
    EXPECT_FALSE(aliases.contains("SecurityDatabase"));
    EXPECT_FALSE(aliases.contains("DefaultDbCachePages"));
}

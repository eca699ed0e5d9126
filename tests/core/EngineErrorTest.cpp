#include "db/EngineError.h"

#include <gtest/gtest.h>

#include <ibase.h>

TEST(EngineError, CodeCarriesFacilityAndNumber) {
    struct Case {
        std::intptr_t firebird;
        std::uint16_t engine;
    };
    const Case cases[] = {
        {isc_lock_conflict, 25}, // engine facility 0: number minus 335544320
        {isc_network_error, 401},
        {isc_dsql_error, 249},
        {isc_no_dup, 29},
        {335544321, 1},
        {336397208, (13 << 11) | 920}, // SQL error facility 13
        {0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EngineError::engineCodeOf(c.firebird), c.engine) << c.firebird;
}

TEST(EngineError, LogTextIsCodeNativeCodeAndMessage) {
    const EngineError error(25, -901, "lock conflict on no wait transaction", isc_lock_conflict);
    EXPECT_EQ(error.logText(), "25 -901 lock conflict on no wait transaction");
}

TEST(EngineError, KnowsWhichErrorsMeanTheConnectionIsGone) {
    EXPECT_TRUE(EngineError(0, 0, "", isc_network_error).connectionLost());
    EXPECT_TRUE(EngineError(0, 0, "", isc_att_shutdown).connectionLost());
    EXPECT_FALSE(EngineError(0, 0, "", isc_lock_conflict).connectionLost());
    EXPECT_FALSE(EngineError(0, 0, "", isc_dsql_error).connectionLost());
}

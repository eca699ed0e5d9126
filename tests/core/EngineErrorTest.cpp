#include "db/EngineError.h"
#include "db/FbApi.h"
#include "db/NewerServerErrors.h"

#include <gtest/gtest.h>

#include <ibase.h>

#include <vector>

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

// What the Firebird 3 client makes of a status vector from a newer server:
// its own text for the codes it knows, a Czech sentence with the server's
// arguments for each code it has no text for, never "unknown ISC error"
// alone.
TEST(EngineError, CodesNewerThanTheClientAreToldInCzechWithTheirArguments) {
    struct Case {
        std::vector<std::intptr_t> status;
        const char* contains;
    };
    static const char region[] = "Mars/Olympus";
    const Case cases[] = {
        {{isc_arg_gds, 335545265, isc_arg_end},
         "Server ohlasil chybu 335545265, pro kterou klientska knihovna Firebirdu nema text: "
         "Firebird 4 a novejsi neprijima SUSPEND v procedure bez RETURNS."},
        {{isc_arg_gds, 335545214, isc_arg_string, reinterpret_cast<std::intptr_t>(region),
          isc_arg_end},
         "chybu 335545214, pro kterou klientska knihovna Firebirdu nema text: neplatna oblast "
         "casoveho pasma (server uvedl: Mars/Olympus)."},
        // A code not known here either: the number and what came with it.
        {{isc_arg_gds, 335545999, isc_arg_number, 42, isc_arg_end},
         "Server ohlasil chybu 335545999, pro kterou klientska knihovna Firebirdu nema text "
         "(server uvedl: 42)."},
        // Behind a code the client knows, whose text stays.
        {{isc_arg_gds, isc_dsql_error, isc_arg_gds, 335545265, isc_arg_end}, "Dynamic SQL Error"},
    };
    for (const Case& c : cases) {
        Firebird::IStatus* status = fb::master()->getStatus();
        status->setErrors(c.status.data());
        const EngineError error = fb::toEngineError(status);
        status->dispose();
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.contains)))
            << error.message().toStdString();
        EXPECT_FALSE(error.message().contains("unknown ISC error"))
            << error.message().toStdString();
        EXPECT_EQ(error.firebirdCode(), c.status[1]);
    }
    EXPECT_TRUE(newerServerErrorMeaning(isc_lock_conflict).isEmpty())
        << "the client's own codes keep the client's text";
}

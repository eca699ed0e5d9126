/*
 * Checks isAutomaticCommandLine: only the first argument after the program name decides, and any
 * non-empty text there, even --help, means automatic.
 */
#include "settings/RunMode.h"

#include <gtest/gtest.h>

TEST(RunMode, AnyNonEmptyFirstArgumentMeansAutomatic) {
    const char* none[] = {"vlhdph2013", nullptr};
    const char* empty[] = {"vlhdph2013", "", "x", nullptr};
    const char* help[] = {"vlhdph2013", "--help", nullptr};
    const char* word[] = {"vlhdph2013", "x", nullptr};
    EXPECT_FALSE(isAutomaticCommandLine(1, none));
    EXPECT_FALSE(isAutomaticCommandLine(3, empty));
    EXPECT_TRUE(isAutomaticCommandLine(2, help));
    EXPECT_TRUE(isAutomaticCommandLine(2, word));
}

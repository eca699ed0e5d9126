/*
 * Checks how text becomes a 32-bit integer. parseInt32 gives a value only for optional leading
 * spaces, an optional sign and digits that fit the range. toInt32 throws a ConversionError naming
 * the text.
 */
#include "update/IntegerText.h"

#include <gtest/gtest.h>

TEST(IntegerText, ReadsWholeNumbersAsAccountNumbersAreSent) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // 2147483648 is one past INT32_MAX and gives no value rather than wrapping.
    const Case cases[] = {
        {"42", 42},
        {"0042", 42},
        {"-7", -7},
        {"+5", 5},
        {"  12", 12},
        {"0", 0},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", {}},
        {"99999999999999999999", {}},
        {"", {}},
        {"~FAIL~", {}},
        {"12 ", {}},
        {"1.5", {}},
        {"-", {}},
        {"4a", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseInt32(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(IntegerText, ConversionErrorNamesTheText) {
    try {
        toInt32("~FAIL~");
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'~FAIL~' is not a valid integer value");
    }
    EXPECT_THROW(toInt32(""), ConversionError);
    EXPECT_EQ(toInt32("0042"), 42);
}

/*
 * Tests GroupedNumber, which writes an int64 in decimal with a comma after every three digits
 * counted from the right, the minus sign in front of the groups.
 */
#include "common/text_number.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace verda {
namespace {

// The int64 minimum is included because its magnitude has no positive int64 counterpart.
TEST(GroupedNumberTest, SeparatorsEveryThreeDigitsBeforeTheSign) {
    const struct {
        std::int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {-999, "-999"},
        {-1000, "-1,000"},
        {123456, "123,456"},
        {-1234567, "-1,234,567"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GroupedNumber(c.value), c.text);
    }
}

} // namespace
} // namespace verda

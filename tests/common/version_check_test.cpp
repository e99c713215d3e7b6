/*
 * Tests VersionNumber, which packs a dotted version as major × 10000 + minor × 100 + patch, and
 * CheckVersion, which passes an installed version when its number reaches the required one. The
 * file also tests StrToIntDef, which parses a whole string as a decimal int or returns the given
 * default.
 */
#include "common/text_number.h"
#include "common/version_check.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

TEST(CheckVersionTest, NumbersAndVerdicts) {
    struct Case {
        const char* installed;
        std::int32_t number;
        bool passes; // against "9.0.0"
    };
    // Missing parts count as 0, so "9" is 90000; a part that is not a number also counts as 0, so
    // "9.x.1" is 90001. More than three parts, or no number at all, give 0, which fails the check.
    const Case cases[] = {
        {"9.1.2", 90102, true},  {"10.0", 100000, true},    {"8.9.9", 80909, false},
        {"9", 90000, true},      {"9.0.0", 90000, true},    {"", 0, false},
        {"9.0.0.1", 0, false},   {"9.x.1", 90001, true},    {"abc", 0, false},
        {"9.12.3", 91203, true}, {"8.99.99", 89999, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installed);
        EXPECT_EQ(VersionNumber(c.installed), c.number);
        EXPECT_EQ(CheckVersion(c.installed, "9.0.0"), c.passes);
    }
}

// A leading blank and a plus sign are accepted, but trailing characters and values outside int
// range give the default.
TEST(StrToIntDefTest, DecimalOrFallback) {
    EXPECT_EQ(StrToIntDef("120", 0), 120);
    EXPECT_EQ(StrToIntDef(" -7", 0), -7);
    EXPECT_EQ(StrToIntDef("+7", 0), 7);
    EXPECT_EQ(StrToIntDef("", 120), 120);
    EXPECT_EQ(StrToIntDef("12a", 120), 120);
    EXPECT_EQ(StrToIntDef("abc", 120), 120);
    EXPECT_EQ(StrToIntDef("99999999999", 5), 5);
    EXPECT_EQ(StrToIntDef("1 ", 5), 5);
}

} // namespace
} // namespace verda
